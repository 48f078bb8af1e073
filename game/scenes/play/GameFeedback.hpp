#pragma once
// The feedback side of the scene "Game": cheer banner, tutorial, sound-effects switch, render scale,
// the vibrator's start-up, and the sounds and buzz of the ball, the hoop and the stage.
#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "game/scenes/screens/GameHud.hpp"

namespace game::scenes {

// After the play field is built: the HUD's banner and overlay, the managers, the stage's buzz.
void AddGameFeedback(engine::World& world, const HudRefs& hud);
// The ball template's sounds; called while the new ball is still inactive.
void AddBallFeedback(engine::GameObject& ball);
// The hoop template's hit sounds and buzz; called while the new hoop is still inactive.
void AddHoopFeedback(engine::GameObject& hoop);

}  // namespace game::scenes
