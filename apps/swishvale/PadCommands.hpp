#pragma once
// Console commands that play the game with a game controller, as a pad would: its buttons and axes,
// and pads plugged in and out.
#include <functional>

#include "engine/core/Console.hpp"
#include "engine/core/World.hpp"

namespace app {

// step runs one frame.
void AddPadCommands(engine::Console& console, engine::World& world, std::function<void()> step);

}  // namespace app
