#pragma once
// Console commands that play the game as a player would: tap the screen, press a button.
#include <functional>

#include "engine/core/Console.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Key.hpp"

namespace app {

// The screen the player sees: the game's world, or a replay being watched over it.
struct ShownScreen {
  std::function<engine::World&()> world;
  // A key for the watched replay's controls; false when no replay is watched (the game takes it).
  std::function<bool(engine::Key)> watchKey;
};

// step runs one frame, so a tap is pressed and released within the frame it answers.
void AddGameplayCommands(engine::Console& console, engine::World& world, std::function<void()> step, ShownScreen shown);

}  // namespace app
