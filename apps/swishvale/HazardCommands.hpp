#pragma once
// The console's two-player hazard command (nethazard; 'hazard' is single player's): the host starts a hazard at once, as a roll after a goal
// would, so a script can show a hazard on both devices.
#include "engine/core/Console.hpp"
#include "engine/core/World.hpp"

namespace app {

void AddHazardCommands(engine::Console& console, engine::World& world);

}  // namespace app
