#pragma once
// Console commands that choose a single-player mode and start its level, pause or resume the game
// and start a hazard, so scripts can play a level before the menus exist.
#include "engine/core/Console.hpp"
#include "engine/core/World.hpp"

namespace app {

void AddModeCommands(engine::Console& console, engine::World& world);

}  // namespace app
