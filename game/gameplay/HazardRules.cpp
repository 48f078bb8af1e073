/*
 * Holds no state: the caller owns the hazard flag and both clocks, and passes in the random
 * source, world or ball.
 */
#include "game/gameplay/HazardRules.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/ConstantForce.hpp"

namespace game {

// Only one clock advances per call, and neither is reset here, so zeroing them falls to the
// caller.
bool HazardTimeIsUp(bool isHazardActive, float& hazardActiveDuration, float& hazardDeactiveDuration, float dt) {
  if (!isHazardActive) {
    hazardDeactiveDuration += dt;
    return false;
  }
  hazardActiveDuration += dt;
  return hazardActiveDuration > HazardPace::kHazardSeconds;
}

HazardRoll RollForHazard(engine::Random& random) {
  // Of 1 to 12, the draws 4, 8 and 12 give a random hazard. 12 also divides by 3, so testing 4
  // first leaves 3, 6 and 9 for the backboard.
  const int draw = random.Range(1, 13);
  if (draw % 4 == 0) return {.outcome = HazardRoll::Outcome::Drawn, .drawnIndex = random.Range(0, 4)};
  if (draw % 3 == 0) return {.outcome = HazardRoll::Outcome::BackboardThreat};
  return {};
}

void ApplyGravitySurge(engine::PhysicsWorld& physics, bool isLowGravity, float gravityImpact) {
  if (gravityImpact == 0.0F) return;
  physics.SetGravity({0.0F, (isLowGravity ? HazardPace::kLowGravity : HazardPace::kSurgeGravity) * gravityImpact, 0.0F});
}

void SetBallWind(engine::GameObject& ball, float x, std::string_view managerName) {
  auto* force = ball.GetComponent<engine::ConstantForce>();
  if (force == nullptr) {
    engine::log::Warn("{}: the ball '{}' has no constant force for the wind", managerName, ball.name());
    return;
  }
  force->force = {x, 0.0F, 0.0F};
}

}  // namespace game
