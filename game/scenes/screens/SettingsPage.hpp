#pragma once
// The settings page and the credits page of the scene "Game" on their own canvas above the menu,
// driven by SettingsManager on the page's object "settingsPanel"; the menu's first page gets the
// button that opens it. Both pages start hidden and slid out.
#include "engine/core/World.hpp"
#include "game/scenes/screens/GameHud.hpp"

namespace game::scenes {

// After the menu: its first page holds the open button, and the back key closes the pages.
void AddSettingsPage(engine::World& world, const HudRefs& hud);

}  // namespace game::scenes
