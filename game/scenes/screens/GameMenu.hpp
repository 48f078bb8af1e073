#pragma once
// The main menu of the scene "Game" on its own canvas above the HUD: the title, the first page
// ("Single Player", "Two Players") and the mode page (Challenge, TimeTrail, Practice), driven by
// MenuManager on the object "MenuManager". The menu is on screen when the scene starts.
#include "engine/core/World.hpp"
#include "game/scenes/screens/GameHud.hpp"

namespace game::scenes {

// After the play field: the menu lowers the stage's ground when it leaves for the two-player scene.
void AddGameMenu(engine::World& world, const HudRefs& hud);

}  // namespace game::scenes
