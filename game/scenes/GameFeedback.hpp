#pragma once
// The feedback side of the scene "Game": cheer banner, tutorial, sound-effects switch, render scale
// and the vibrator's start-up, wired to the HUD's pieces.
#include "engine/core/World.hpp"
#include "game/scenes/GameHud.hpp"

namespace game::scenes {

void AddGameFeedback(engine::World& world, const HudRefs& hud);

}  // namespace game::scenes
