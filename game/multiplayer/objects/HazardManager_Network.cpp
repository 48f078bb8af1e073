/*
 * Rolls, times and applies the hazards of a match. A local goal sends DecideHazardOnServerRPC; the
 * host checks the request, rolls, and StartHazard sends the chosen index to ActivateHazard, which
 * changes gravity, wind or the asteroid launcher. When the time is up, Update sends the RPC that
 * runs DeactivateHazard, which undoes the change. isHazardActive and the two durations drive the
 * host's timing, while activeHazardType records what is applied on this phone and so what must be
 * undone.
 */
#include "game/multiplayer/objects/HazardManager_Network.hpp"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/ui/Animator.hpp"
#include "game/gameplay/HazardManager.hpp"
#include "game/multiplayer/match/ClaimJudge_Network.hpp"
#include "game/multiplayer/connection/NotificationPopUp_Network.hpp"
#include "game/multiplayer/objects/AsteroidManager_Network.hpp"
#include "game/multiplayer/objects/BallController_Network.hpp"
#include "game/multiplayer/objects/BallManager_Network.hpp"
#include "game/multiplayer/objects/CheerPrompts_Network.hpp"
#include "game/multiplayer/objects/HoopManager_Network.hpp"
#include "game/multiplayer/objects/Hoop_Network.hpp"
#include "netcode/manager/NetworkObject.hpp"

namespace game {

void HazardManager_Network::Awake() {
  Bind(Hoop_Network::GoalSuccessBroadcast_Local,
       [this](std::uint64_t clientID, std::int32_t goalValue) { DecideOnHazard(clientID, goalValue); });
  // A lost player ends the hazard by a direct local call, so this does not depend on a message
  // from the other phone.
  Bind(NotificationPopUp_Network::PlayerDisconnectedBroadcast, [this] { DeactivateHazard(); });
}

void HazardManager_Network::Update() {
  if (!HazardTimeIsUp(isHazardActive, hazardActiveDuration, hazardDeactiveDuration, time().deltaTime)) return;
  // Cleared here as well as in DeactivateHazard, so the end is not announced again should the RPC
  // be carried out later than this frame.
  isHazardActive = false;
  DeactivateHazardClientRPC();
}

void HazardManager_Network::DecideOnHazard(std::uint64_t /*clientID*/, std::int32_t /*goalValue*/) {
  DecideHazardOnServerRPC();
}

void HazardManager_Network::OnRollRequest(const netcode::RpcContext& context) {
  // The host's own goals need no judging and roll at once.
  if (context.senderClientId == netcode::kServerClientId) {
    RollHazard();
    return;
  }
  // The other phone asks for a roll only with its own goal, which the host must have counted.
  ClaimJudge_Network* judge = ClaimJudge_Network::instance;
  if (judge == nullptr) {
    engine::log::Warn("DecideHazardOnServerRPC: the host has no judge of the other phone's goals; refused");
    return;
  }
  // The roll is handed over as a callback, so whether it runs is left to the judge.
  judge->FollowGoal(context.senderClientId, ClaimJudge_Network::FollowUp::HazardRoll, "DecideHazardOnServerRPC", [this] { RollHazard(); });
}

void HazardManager_Network::RollHazard() {
  // This check comes before the random draw, so a goal during a hazard or too early in the quiet
  // time costs no random numbers. DeactivateHazard sets the quiet time back to zero, which makes
  // the full wait apply again after each hazard.
  if (isHazardActive || hazardDeactiveDuration < kHazardWaitSeconds) return;
  const HazardRoll roll = RollForHazard(world().random());
  if (roll.outcome == HazardRoll::Outcome::Drawn) {
    // Index 0 is None: no hazard, and the quiet time runs on.
    if (roll.drawnIndex != static_cast<int>(HazardTypes::None)) StartHazard(roll.drawnIndex);
    return;
  }
  if (roll.outcome != HazardRoll::Outcome::BackboardThreat) return;
  const std::optional<HazardTypes> threat = BackboardThreat();
  // A backboard with no entry and one whose threat is None both end here without a hazard.
  if (threat && *threat != HazardTypes::None) StartHazard(static_cast<std::int32_t>(*threat));
}

std::optional<HazardTypes> HazardManager_Network::BackboardThreat() const {
  if (!hoopManager_Network || backboardDataScriptableObj == nullptr) return std::nullopt;
  // The spawned backboard is a copy of its catalogue template, never the template itself, so the
  // entry is found by the backboard's name, as in single player.
  const std::string& name = hoopManager_Network->activeBackboardName;
  if (name.empty()) {
    engine::log::Warn("HazardManager_Network: no backboard is spawned yet, so it brings no hazard");
    return std::nullopt;
  }
  const BackboardDatabase* entry = backboardDataScriptableObj->Find(name);
  if (entry == nullptr) {
    engine::log::Warn("HazardManager_Network: the backboard '{}' is not in the catalogue", name);
    return std::nullopt;
  }
  return entry->hazardThreat;
}

void HazardManager_Network::StartHazard(std::int32_t hazardIndex) {
  ActivateHazardClientRPC(hazardIndex);
  // Set after the RPC call on purpose: ActivateHazard may lift an older hazard through
  // DeactivateHazard, which clears this flag. If the call runs in place on the host, setting the
  // flag earlier would lose it and the new hazard would not be timed.
  isHazardActive = true;
  hazardActiveDuration = 0.0F;
}

void HazardManager_Network::DebugHazardFunction(std::int32_t hazardIndex) {
  if (!IsServer()) {
    engine::log::Warn("HazardManager_Network: only the host starts a hazard");
    return;
  }
  // Checked before the running hazard is ended, so a wrong index such as 0 or 4 leaves that hazard
  // in force.
  if (hazardIndex < static_cast<std::int32_t>(HazardTypes::Gravity) || hazardIndex > static_cast<std::int32_t>(HazardTypes::Asteroid)) {
    engine::log::Warn("HazardManager_Network: no hazard has the index {}", hazardIndex);
    return;
  }
  if (isHazardActive) {
    isHazardActive = false;
    DeactivateHazardClientRPC();
  }
  StartHazard(hazardIndex);
}

void HazardManager_Network::ActivateHazard(std::int32_t hazardTypeIndex) {
  // The index arrives by RPC and is cast to the enum below, so it is checked on the receiving
  // phone too. A refused index changes nothing here.
  if (hazardTypeIndex < static_cast<std::int32_t>(HazardTypes::Gravity) ||
      hazardTypeIndex > static_cast<std::int32_t>(HazardTypes::Asteroid)) {
    engine::log::Warn("HazardManager_Network: no hazard has the index {}; ignored", hazardTypeIndex);
    return;
  }
  // The ball handles are copied afresh at each start, since OwnBall resolves these copies and not
  // the ball manager's own.
  if (ballManager_Network) {
    hostPlayerBall = ballManager_Network->hostPlayerBall;
    clientPlayerBall = ballManager_Network->clientPlayerBall;
  }
  // A hazard still in force here is lifted first, so a surge never saves another surge's gravity.
  if (activeHazardType != HazardTypes::None) DeactivateHazard();
  switch (static_cast<HazardTypes>(hazardTypeIndex)) {
    case HazardTypes::Gravity:
      ActivateGravity();
      return;
    case HazardTypes::Wind:
      ActivateWind();
      return;
    case HazardTypes::Asteroid:
      ActivateAsteroids();
      return;
    case HazardTypes::None:
      return;
  }
}

void HazardManager_Network::ActivateGravity() {
  activeHazardType = HazardTypes::Gravity;
  // Flipped before use, so from the initial false the first gravity hazard is low, the second a
  // surge, the third low again. Each phone keeps its own flag, so a start that reached only one of
  // them would put the two out of step.
  gravityDirection = !gravityDirection;
  engine::PhysicsWorld& physics = engine::PhysicsWorld::For(world());
  // Saved before the surge changes it, because DeactivateHazard restores exactly this value.
  normalGravity = physics.gravity();
  const BallController_Network* ball = OwnBall();
  const float impact = ball != nullptr ? ball->gravityImpact : 0.0F;
  ApplyGravitySurge(physics, gravityDirection, impact);
  if (gravityDirection) {
    ShowNetworkCheer("Low Gravity");
    Animate(HazardManager::kGravityLow);
    return;
  }
  ShowNetworkCheer("Gravity Surge");
  Animate(HazardManager::kGravityHigh);
}

void HazardManager_Network::ActivateWind() {
  activeHazardType = HazardTypes::Wind;
  ShowNetworkCheer("Wind!!");
  windDirection = !windDirection;
  const BallController_Network* ball = OwnBall();
  const float impact = ball != nullptr ? ball->windImpact : 0.0F;
  // windDirection flips like the gravity flag: the first wind pushes with +impact towards +X, the
  // second with -impact. Without a ball the impact is 0, yet the flag still flips, so the order is
  // kept.
  SetWindForce(windDirection ? impact : -impact);
  Animate(windDirection ? HazardManager::kWindRight : HazardManager::kWindLeft);
}

void HazardManager_Network::ActivateAsteroids() {
  // Recorded on both phones although only the host launches, so that each of them later takes the
  // asteroid branch of DeactivateHazard and shows its message.
  activeHazardType = HazardTypes::Asteroid;
  SetLaunching(true);
  ShowNetworkCheer("Asteroid Shower!!");
}

void HazardManager_Network::SetLaunching(bool launching) const {
  // Only the host launches; but a host whose session has just ended is no server any more and must
  // still stop, so stopping is never refused.
  if (launching && !IsServer()) return;
  if (!asteroidManager_Network) {
    engine::log::Warn("HazardManager_Network: no asteroid manager to launch the shower");
    return;
  }
  asteroidManager_Network->isLaunching = launching;
}

void HazardManager_Network::DeactivateHazard() {
  // The timers are reset even when nothing is in force, so any call, a disconnect included, starts
  // the quiet time from zero.
  isHazardActive = false;
  hazardDeactiveDuration = 0.0F;
  switch (activeHazardType) {
    // Leaving here keeps a repeated call from restoring an old normalGravity or announcing an end
    // twice.
    case HazardTypes::None:
      return;
    case HazardTypes::Gravity:
      engine::PhysicsWorld::For(world()).SetGravity(normalGravity);
      ShowNetworkCheer("Gravity Stable");
      Animate(HazardManager::kStabilize);
      break;
    case HazardTypes::Wind:
      SetWindForce(0.0F);
      ShowNetworkCheer("Wind Stable");
      Animate(HazardManager::kStabilize);
      break;
    case HazardTypes::Asteroid:
      SetLaunching(false);
      ShowNetworkCheer("Asteroids Ceased");
      break;
  }
  // Cleared last, since the switch above needs the type to know what to undo.
  activeHazardType = HazardTypes::None;
}

BallController_Network* HazardManager_Network::OwnBall() {
  // The handle is resolved at each use instead of keeping a pointer, so a ball that no longer
  // resolves gives null and a warning. Callers must accept null: the wind and gravity starts then
  // use an impact of 0, and SetWindForce does nothing.
  engine::GameObject* ball = world().Resolve(IsServer() ? hostPlayerBall : clientPlayerBall);
  if (ball == nullptr) {
    engine::log::Warn("HazardManager_Network: this phone's ball is not set yet; the hazard leaves it alone");
    return nullptr;
  }
  auto* controller = ball->GetComponent<BallController_Network>();
  if (controller == nullptr) engine::log::Warn("HazardManager_Network: the ball '{}' has no BallController_Network", ball->name());
  return controller;
}

void HazardManager_Network::SetWindForce(float x) {
  if (BallController_Network* ball = OwnBall()) SetBallWind(ball->gameObject(), x, "HazardManager_Network");
}

void HazardManager_Network::Animate(const char* trigger) const {
  if (hazardAnimator) PlayHazardTrigger(*hazardAnimator, trigger);
}

void HazardManager_Network::WriteState(nlohmann::ordered_json& state) const {
  state["isHazardActive"] = isHazardActive;
  state["activeHazardType"] = ToString(activeHazardType);
  state["hazardActiveDuration"] = hazardActiveDuration;
  state["hazardDeactiveDuration"] = hazardDeactiveDuration;
  state["windDirection"] = windDirection;
  state["gravityDirection"] = gravityDirection;
  // Without a physics system the worldGravity key is left out, so a reader of this state must not
  // count on it.
  if (const auto* physics = world().FindSystem<engine::PhysicsWorld>()) {
    const glm::vec3 gravity = physics->gravity();
    state["worldGravity"] = {gravity.x, gravity.y, gravity.z};
  }
}

}  // namespace game
