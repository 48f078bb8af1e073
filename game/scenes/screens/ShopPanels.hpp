#pragma once
// The ball shop and the backboard shop of the scene "Game", each on a canvas above the menu with its
// 3D showcase: the models stand in a showcase area that rides with the main camera, so they keep their
// place on screen in the window the panel leaves clear. The menu's first page gets the open buttons.
#include "engine/core/World.hpp"
#include "game/scenes/screens/GameHud.hpp"

namespace game::scenes {

// After the play field (its camera) and the menu.
void AddShopPanels(engine::World& world, const HudRefs& hud);

}  // namespace game::scenes
