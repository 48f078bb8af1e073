#pragma once
// A console command that lets the bot play the running level for a while, so a script can reach a
// goal the way a player would, through taps only.
#include <functional>

#include "engine/core/Console.hpp"
#include "engine/core/World.hpp"

namespace app {

// step runs one frame.
void AddAutoplayCommands(engine::Console& console, engine::World& world, std::function<void()> step);

}  // namespace app
