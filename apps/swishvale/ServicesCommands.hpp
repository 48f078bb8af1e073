#pragma once
// Console commands of the game services: open the leaderboard screen, run the review flow, check for
// an update again.
#include "engine/core/Console.hpp"
#include "engine/core/World.hpp"

namespace app {

void AddServicesCommands(engine::Console& console, engine::World& world);

}  // namespace app
