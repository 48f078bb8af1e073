#pragma once
// The mode rules of the scene "Game": the tap budget (GameModeManager), the time trial's clock
// (Timer) and the hazards (HazardManager) with their screen animation and the asteroid shower.
#include "engine/core/World.hpp"
#include "engine/ui/Animator.hpp"
#include "game/scenes/screens/GameHud.hpp"

namespace game::scenes {

// The shower's rocks come in past the play field's upper left and fly down across it, in the ball's plane.
inline constexpr glm::vec3 kAsteroidSpawn{-5.0F, 4.0F, 0.0F};
inline constexpr glm::vec3 kAsteroidHeading{1.0F, -0.8F, 0.0F};

// The hazard screen on a canvas of its own, drawn just under the HUD's canvas: a tint, the gravity
// pulse and the wind streaks, driven by the hazard managers' five animator triggers. The two-player
// scene shows the same screen.
engine::Animator& BuildHazardScreen(engine::World& world, const HudRefs& hud);

// After the play field: the hazards read the equipped backboard from its hoop manager.
void AddGameModes(engine::World& world, const HudRefs& hud);

}  // namespace game::scenes
