#pragma once
// Registers the game's three scenes ("Splash", "Game", "Game_Network") with the world.
#include "engine/core/World.hpp"

namespace game::scenes {

void RegisterAll(engine::World& world);

}  // namespace game::scenes
