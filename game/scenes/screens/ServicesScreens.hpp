#pragma once
// The game-services side of the scene "Game": the leaderboard screen, the update notice and the
// rating panel on their own canvas above the menu, the menu's leaderboard and review buttons, and the
// objects "LeaderBoardManager", "IAUpdateManager" and "IAReviewManager".
#include "engine/core/World.hpp"
#include "game/scenes/screens/GameHud.hpp"

namespace game::scenes {

// After the menu: its buttons go on the menu's first page.
void AddServicesScreens(engine::World& world, const HudRefs& hud);

}  // namespace game::scenes
