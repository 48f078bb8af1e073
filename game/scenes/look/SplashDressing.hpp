#pragma once
// The splash's logo: a basketball over the game's name, painted when the game is drawn.
#include "engine/core/World.hpp"

namespace game::scenes {

// Call once the "Splash" scene is built.
void DressSplashScene(engine::World& world);

}  // namespace game::scenes
