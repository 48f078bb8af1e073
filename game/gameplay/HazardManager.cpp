/*
 * Runs one hazard at a time: a gravity surge, wind or an asteroid shower. Goals lead through
 * DecideOnHazard to ActivateHazard, while a level with an achievement card activates the card's
 * hazard directly. DeactivateHazard undoes the effect, prompted by the timer in Update, the
 * level's end or the next activation. hazardType tells it what to undo, and currentGravityLevel
 * holds the gravity to put back.
 */
#include "game/gameplay/HazardManager.hpp"

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Animator.hpp"
#include "game/core/GameManager.hpp"
#include "game/gameplay/BallController.hpp"
#include "game/gameplay/CheerPrompts.hpp"
#include "game/gameplay/Hoop.hpp"
#include "game/gameplay/HoopManager.hpp"

namespace game {
namespace {

void Cheer(std::string text) {
  // With no banner in the world the text is dropped and the hazard goes on without it.
  if (CheerPrompts::instance != nullptr) CheerPrompts::instance->ShowCheerPrompt(std::move(text));
}

}  // namespace

engine::WorldInstance<HazardManager> HazardManager::instance;

void HazardManager::Awake() {
  // A second manager leaves before it binds anything, so one goal is not decided on twice.
  if (instance != nullptr && instance != this) {
    world().Destroy(gameObject());
    return;
  }
  instance = this;
  Bind(Hoop::GoalSuccessBroadcast, [this](std::int32_t goalValue) { DecideOnHazard(goalValue); });
  Bind(GameManager::LevelStartedBroadcast, [this] { OnLevelStart(); });
  Bind(GameManager::LevelEndedBroadcast, [this] { DeactivateHazard(); });
  Bind(GameManager::LevelContinuedBroadcast, [this] { OnLevelContinued(); });
}

void HazardManager::OnDestroy() {
  // The comparison keeps a destroyed duplicate from clearing the manager in charge.
  if (instance == this) instance = nullptr;
}

bool HazardManager::RandomHazardsAllowed() const {
  const GameManager* gm = GameManager::instance;
  // A card's hazard lasts its whole level, and no random hazard comes during one.
  return levelStarted && gm != nullptr && !gm->activeAchievement && gm->playerLevel > 1;
}

void HazardManager::Update() {
  // Leaving here also keeps the timer from ending a card's hazard.
  if (!RandomHazardsAllowed()) return;
  if (HazardTimeIsUp(isHazardActive, hazardActiveDuration, hazardDeactiveDuration, time().deltaTime)) DeactivateHazard();
}

void HazardManager::DecideOnHazard(int /*goalValue*/) {
  // The first hazard skips both the waiting time and the roll: the first goal that allows random
  // hazards brings it.
  if (!hazardIntroduced && !isHazardActive && RandomHazardsAllowed()) {
    IntroduceHazard();
    return;
  }
  // Tested before the roll, so a goal during a hazard or too soon after one draws no random
  // number.
  if (isHazardActive || hazardDeactiveDuration < kHazardWaitSeconds) return;
  const HazardRoll roll = RollForHazard(world().random());
  if (roll.outcome == HazardRoll::Outcome::Drawn) {
    ActivateHazard(roll.drawnIndex);
    return;
  }
  if (roll.outcome != HazardRoll::Outcome::BackboardThreat) return;
  // A threat of None still passes through ActivateHazard, which shows nothing but sets the calm
  // time back to 0.
  if (const auto threat = BackboardThreat()) ActivateHazard(static_cast<int>(*threat));
}

void HazardManager::IntroduceHazard() {
  const std::optional<HazardTypes> threat = BackboardThreat();
  const bool threatens = threat.has_value() && *threat != HazardTypes::None;
  // A backboard without a threat, or with None, gives way to a random pick from Gravity to
  // Asteroid, so the introduction always brings a real hazard.
  ActivateHazard(threatens ? static_cast<int>(*threat) : world().random().Range(static_cast<int>(HazardTypes::Gravity), static_cast<int>(HazardTypes::Asteroid) + 1));
}

// Empty when the hoop manager, the database or the backboard's entry is missing; an entry that
// names None is returned as None, so callers have to tell the two apart.
std::optional<HazardTypes> HazardManager::BackboardThreat() const {
  if (!hoopManager || backboardDataScriptableObj == nullptr) return std::nullopt;
  const BackboardDatabase* entry = backboardDataScriptableObj->Find(hoopManager->activeBackboardName);
  if (entry == nullptr) return std::nullopt;
  return entry->hazardThreat;
}

void HazardManager::ActivateHazard(int hazardIndex) {
  // The test relies on None being the lowest enumerator and Asteroid the highest. It comes before
  // the lifting below, so a bad index leaves the current hazard in force.
  if (hazardIndex < static_cast<int>(HazardTypes::None) || hazardIndex > static_cast<int>(HazardTypes::Asteroid)) {
    engine::log::Error("HazardManager: no hazard has the index {}", hazardIndex);
    return;
  }
  // A hazard already in force is lifted first, so a surge never saves another surge's gravity as
  // the one to restore.
  if (isHazardActive) DeactivateHazard();
  // None does not count as an introduction; the first real hazard is still owed to the player.
  if (hazardIndex != static_cast<int>(HazardTypes::None)) hazardIntroduced = true;
  isHazardActive = true;
  hazardActiveDuration = 0.0F;
  engine::Random& random = world().random();
  switch (static_cast<HazardTypes>(hazardIndex)) {
    case HazardTypes::None:
      hazardType = HazardTypes::None;
      // Clears the active flag raised above and restarts the calm time, with no cheer because the
      // type is None.
      DeactivateHazard();
      return;
    case HazardTypes::Gravity:
      hazardType = HazardTypes::Gravity;
      // An even draw between low and high gravity; wind picks its side the same way.
      ActivateGravitySurge(random.Range(0, 2) == 0);
      return;
    case HazardTypes::Wind:
      hazardType = HazardTypes::Wind;
      ActivateWindSurge(random.Range(0, 2) == 0);
      return;
    case HazardTypes::Asteroid:
      hazardType = HazardTypes::Asteroid;
      ActivateAsteroidShower();
      return;
  }
}

void HazardManager::ActivateGravitySurge(bool isLowGravity) {
  engine::PhysicsWorld& physics = engine::PhysicsWorld::For(world());
  // Must be read before the surge changes it, since DeactivateHazard writes this value back.
  currentGravityLevel = physics.gravity();
  const float k = BallController::instance != nullptr ? BallController::instance->gravityImpact : 0.0F;
  ApplyGravitySurge(physics, isLowGravity, k);
  if (isLowGravity) {
    Cheer("Low Gravity");
    Animate(kGravityLow);
    return;
  }
  Animate(kGravityHigh);
  Cheer("Gravity Surge");
}

void HazardManager::ActivateWindSurge(bool windDirectionRight) {
  Cheer("Wind!!");
  const float impact = BallController::instance != nullptr ? BallController::instance->windImpact : 0.0F;
  // The sign carries the direction: an impact of 3 gives 3 to the right and -3 to the left.
  SetWindForce(windDirectionRight ? impact : -impact);
  Animate(windDirectionRight ? kWindRight : kWindLeft);
}

void HazardManager::ActivateAsteroidShower() {
  if (asteroidEfx) asteroidEfx->Play();
  Cheer("Asteroid Shower!!");
}

void HazardManager::DebugHazardFunction() { ActivateHazard(static_cast<int>(HazardTypes::Asteroid)); }

// Can be called with nothing in force, as at the end of a calm level: the type is then None, and
// only the flag and the calm time are reset.
void HazardManager::DeactivateHazard() {
  isHazardActive = false;
  hazardDeactiveDuration = 0.0F;
  switch (hazardType) {
    case HazardTypes::None:
      break;
    case HazardTypes::Gravity:
      engine::PhysicsWorld::For(world()).SetGravity(currentGravityLevel);
      Cheer("Gravity Stable");
      Animate(kStabilize);
      break;
    case HazardTypes::Wind:
      SetWindForce(0.0F);
      Cheer("Wind Stable");
      Animate(kStabilize);
      break;
    case HazardTypes::Asteroid:
      if (asteroidEfx) asteroidEfx->Stop();
      Cheer("Asteroids Ceased ");
      break;
  }
  // Cleared last, because the switch needs the type; a second call then cannot restore gravity or
  // cheer again.
  hazardType = HazardTypes::None;
}

void HazardManager::OnLevelStart() {
  engine::log::Info("level started");
  levelStarted = true;
  // The card's hazard comes at once, whatever the player's level and the calm time.
  if (const AchievementTerms* card = GameManager::instance != nullptr ? GameManager::instance->activeAchievement.Get() : nullptr) {
    ActivateHazard(static_cast<int>(card->hazard));
  }
}

// The level's end lifted the card's hazard, so continuing has to bring it back. Without a card,
// hazards return through goals.
void HazardManager::OnLevelContinued() {
  if (const AchievementTerms* card = GameManager::instance != nullptr ? GameManager::instance->activeAchievement.Get() : nullptr) {
    ActivateHazard(static_cast<int>(card->hazard));
  }
}

void PlayHazardTrigger(engine::Animator& animator, const char* trigger) {
  using H = HazardManager;
  // Replacing a hazard fires the stabilize trigger and then the new one's in the same call.
  // Resetting all five first leaves just the latest pending.
  for (const char* other : {H::kGravityLow, H::kGravityHigh, H::kWindLeft, H::kWindRight, H::kStabilize}) animator.ResetTrigger(other);
  animator.SetTrigger(trigger);
}

void HazardManager::Animate(const char* trigger) const {
  if (hazardAnimator) PlayHazardTrigger(*hazardAnimator, trigger);
}

void HazardManager::SetWindForce(float x) const {
  // Without a ball there is nothing to push, and the call does nothing.
  if (BallController::instance != nullptr) SetBallWind(BallController::instance->gameObject(), x, "HazardManager");
}

void HazardManager::WriteState(nlohmann::ordered_json& state) const {
  state["hazardType"] = ToString(hazardType);
  state["isHazardActive"] = isHazardActive;
  state["hazardActiveDuration"] = hazardActiveDuration;
  state["hazardDeactiveDuration"] = hazardDeactiveDuration;
  state["levelStarted"] = levelStarted;
  state["hazardIntroduced"] = hazardIntroduced;
  state["currentGravityLevel"] = {currentGravityLevel.x, currentGravityLevel.y, currentGravityLevel.z};
}

}  // namespace game
