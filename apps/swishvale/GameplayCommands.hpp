#pragma once
// Console commands that play the game as a player would: tap the screen, press a button.
#include <functional>

#include "engine/core/Console.hpp"
#include "engine/core/World.hpp"

namespace app {

// step runs one frame, so a tap is pressed and released within the frame it answers.
void AddGameplayCommands(engine::Console& console, engine::World& world, std::function<void()> step);

}  // namespace app
