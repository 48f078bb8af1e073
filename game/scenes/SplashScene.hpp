#pragma once
// The boot scene: the managers and the splash screen.
#include "engine/core/World.hpp"

namespace game::scenes {

void BuildSplashScene(engine::World& world);

}  // namespace game::scenes
