#pragma once
// The single-player scene: play field, menus, shop and challenge cards.
#include "engine/core/World.hpp"

namespace game::scenes {

void BuildGameScene(engine::World& world);

}  // namespace game::scenes
