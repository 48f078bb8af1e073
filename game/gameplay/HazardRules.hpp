#pragma once
// What a hazard is in both modes: how long one lasts and how long the quiet between two must be, the
// roll after a goal that may bring one, and what a gravity surge and the wind do to a ball. Each mode
// keeps its own banner texts and who decides; a feel change made here lands in both.
#include <string_view>

#include "engine/core/Random.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace engine {
class GameObject;
}

namespace game {

struct HazardPace {
  static constexpr float kHazardSeconds = 10.0F;
  static constexpr float kHazardWaitSeconds = 20.0F;
  static constexpr float kLowGravity = -6.5F;
  static constexpr float kSurgeGravity = 6.0F * -9.81F;
};

// Runs a hazard's clock or the quiet's for one frame; true when the hazard in force has had its time.
[[nodiscard]] bool HazardTimeIsUp(bool isHazardActive, float& hazardActiveDuration, float& hazardDeactiveDuration, float dt);

// The roll after a goal once the quiet is long enough: one in four brings a hazard drawn at random
// (its index, None among them), one in four the backboard's own threat, the rest nothing.
struct HazardRoll {
  enum class Outcome { Nothing, Drawn, BackboardThreat };
  Outcome outcome = Outcome::Nothing;
  int drawnIndex = 0;
};
[[nodiscard]] HazardRoll RollForHazard(engine::Random& random);

// A gravity surge, low or high, scaled by the ball's gravity impact; a ball with none keeps the world's gravity.
void ApplyGravitySurge(engine::PhysicsWorld& physics, bool isLowGravity, float gravityImpact);

// Pushes the ball sideways by x through its constant force (0 calms the wind); a ball without one is
// reported under the name of the manager that asked.
void SetBallWind(engine::GameObject& ball, float x, std::string_view managerName);

}  // namespace game
