#pragma once
// The mode rules of the scene "Game": the tap budget (GameModeManager), the time trial's clock
// (Timer) and the hazards (HazardManager) with their screen animation and the asteroid shower.
#include "engine/core/World.hpp"
#include "game/scenes/GameHud.hpp"

namespace game::scenes {

// The shower's rocks come in past the play field's upper left and fly down across it, in the ball's plane.
inline constexpr glm::vec3 kAsteroidSpawn{-5.0F, 4.0F, 0.0F};
inline constexpr glm::vec3 kAsteroidHeading{1.0F, -0.8F, 0.0F};

// After the play field: the hazards read the equipped backboard from its hoop manager.
void AddGameModes(engine::World& world, const HudRefs& hud);

}  // namespace game::scenes
