#pragma once
// The stat panel of the scene "Game" on its own canvas above the menu: the pause button, the coin
// counter, and the one overlay panel (two half-circles around a glass patch, white rings that draw in)
// with its pause page and score summary, driven by GameStatUIController on the object
// "GameStatUIController".
#include "engine/core/World.hpp"
#include "game/scenes/screens/GameHud.hpp"

namespace game::scenes {

// After the menu and the play field: the panel answers to the menu and fills in the score's labels.
void AddGameStatPanel(engine::World& world, const HudRefs& hud);

}  // namespace game::scenes
