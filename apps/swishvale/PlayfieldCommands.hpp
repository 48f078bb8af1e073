#pragma once
// The console's two-player play-field command: this phone's own ball dropped into the shown hoop from
// just above its ring, as a perfect shot would fall, so a script can score in a match on either phone.
#include "engine/core/Console.hpp"
#include "engine/core/World.hpp"

namespace app {

void AddPlayfieldCommands(engine::Console& console, engine::World& world);

}  // namespace app
