#pragma once
// Hazards that make the ball harder to control for a while: a gravity surge (low or high), a
// sideways wind, or an asteroid shower whose rocks end the level when one hits the ball. After a goal
// it may draw one (never for a level-1 player, never within 20 s of the last), keeps it for 10 s,
// then lifts it, with a cheer prompt and a screen animation at each change. The first goal an
// eligible player scores in a session always brings one, so a player meets the hazards as soon as
// they are on: the wait and the draw alone let whole short levels go by without any.
#include <memory>
#include <optional>

#include <glm/vec3.hpp>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "game/base/GameTypes.hpp"
#include "game/gameplay/HazardRules.hpp"
#include "game/shop/BackboardDatabase.hpp"

namespace engine {
class Animator;
class ParticleSystem;
}  // namespace engine

namespace game {

class HoopManager;

// Fires one of the hazard screen's triggers. Only the latest change shows: a trigger left over from a
// change in the same frame would take the animation straight on to a stale state.
void PlayHazardTrigger(engine::Animator& animator, const char* trigger);

class HazardManager : public engine::Component {
 public:
  static engine::WorldInstance<HazardManager> instance;

  static constexpr float kHazardSeconds = HazardPace::kHazardSeconds;
  static constexpr float kHazardWaitSeconds = HazardPace::kHazardWaitSeconds;
  static constexpr float kLowGravity = HazardPace::kLowGravity;
  static constexpr float kSurgeGravity = HazardPace::kSurgeGravity;

  // Screen animation triggers.
  static constexpr const char* kGravityLow = "Gravity_Low";
  static constexpr const char* kGravityHigh = "Gravity_High";
  static constexpr const char* kWindLeft = "Wind_Left";
  static constexpr const char* kWindRight = "Wind_Right";
  static constexpr const char* kStabilize = "Stabilize_Gravity_Wind";

  HazardTypes hazardType = HazardTypes::None;
  bool isHazardActive = false;
  glm::vec3 currentGravityLevel{0.0F};
  float hazardActiveDuration = 0.0F;
  float hazardDeactiveDuration = 0.0F;
  bool levelStarted = false;
  // Set once the session's first hazard has come; until then an eligible goal always brings one.
  bool hazardIntroduced = false;
  engine::Ref<engine::Animator> hazardAnimator;
  engine::Ref<HoopManager> hoopManager;
  std::shared_ptr<const BackboardCatalogue> backboardDataScriptableObj;
  engine::Ref<engine::ParticleSystem> asteroidEfx;

  void DecideOnHazard(int goalValue);
  void OnLevelStart();
  // A card level goes on under the card's hazard.
  void OnLevelContinued();
  // Lifts the hazard in force and restarts the wait for the next one.
  void DeactivateHazard();
  // hazardIndex is a HazardTypes value; None only restarts the wait.
  void ActivateHazard(int hazardIndex);
  void ActivateGravitySurge(bool isLowGravity);
  void ActivateWindSurge(bool windDirectionRight);
  void ActivateAsteroidShower();
  void DebugHazardFunction();

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // The equipped backboard's threat; none when the catalogue lacks it.
  [[nodiscard]] std::optional<HazardTypes> BackboardThreat() const;
  // A random level with no card in force, for a player past level 1.
  [[nodiscard]] bool RandomHazardsAllowed() const;
  // The session's first hazard: the backboard's threat, or one of the three at random.
  void IntroduceHazard();
  void SetWindForce(float x) const;
  void Animate(const char* trigger) const;
};

}  // namespace game
