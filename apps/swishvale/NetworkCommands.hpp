#pragma once
// The console's two-player commands, standing in for the lobby's controls: host, join CODE, disconnect.
#include <functional>

#include "engine/core/Console.hpp"
#include "engine/core/World.hpp"

namespace app {

// step runs one frame; the commands run frames while they wait for the sign-in.
void RegisterNetworkCommands(engine::Console& console, engine::World& world, std::function<void()> step);

}  // namespace app
