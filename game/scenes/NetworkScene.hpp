#pragma once
// The two-player match scene.
#include "engine/core/World.hpp"

namespace game::scenes {

void BuildNetworkScene(engine::World& world);

}  // namespace game::scenes
