#pragma once
// Console commands for the challenge cards: open and close the card panel, play, claim or hold a card
// of the deck, and move the wall clock the deck's refill reads.
#include <functional>

#include "engine/core/Console.hpp"
#include "engine/core/World.hpp"

namespace app {

// step runs one frame.
void AddCardCommands(engine::Console& console, engine::World& world, std::function<void()> step);

}  // namespace app
