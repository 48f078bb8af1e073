#include "game/multiplayer/objects/Hoop_Network.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "game/gameplay/GoalTrigger.hpp"
#include "game/gameplay/Hoop.hpp"

namespace game {

engine::WorldBroadcast<std::uint64_t, std::int32_t> Hoop_Network::GoalSuccessBroadcast_Local;

void Hoop_Network::Awake() {
  // The model carries the single-player rule too; online this one judges the goals.
  if (auto* hoop = gameObject().GetComponent<Hoop>()) hoop->SetEnabled(false);
  if (auto* object = gameObject().GetComponent<netcode::NetworkObject>()) object->SetEnabled(true);
}

void Hoop_Network::OnEnable() {
  auto* trigger = goalTrigger ? goalTrigger->gameObject().GetComponent<GoalTrigger>() : nullptr;
  if (trigger == nullptr) {
    engine::log::Warn("Hoop_Network on '{}': the goal trigger has no GoalTrigger; no goal can count", gameObject().name());
    return;
  }
  Bind(trigger->onGoalTriggerEnter, [this](engine::Collider& other) { OnGoalTriggerEnter(other); });
}

bool Hoop_Network::IsRingSolid() const {
  const engine::GameObject* ring = world().Resolve(torusColliderSet);
  return ring == nullptr || ring->activeSelf();
}

// The lid and the goal work only with the rim: a hoop that travels without its rim passes through the
// balls it crosses, so it neither strikes one with its lid nor counts one it sweeps under.
void Hoop_Network::OpenRing() {
  const bool solid = IsRingSolid();
  const bool ballAbove = world().Resolve(goalScorer) != nullptr;
  if (goalTrigger) goalTrigger->SetEnabled(solid && ballAbove);
  if (goalBlocker) goalBlocker->SetEnabled(solid && !ballAbove);
}

void Hoop_Network::Update() {
  OpenRing();
  if (world().Resolve(lastGoalScorer) == nullptr) return;
  goalResetTimer += time().deltaTime;
  if (goalResetTimer < kGoalHoldSeconds) return;
  goalResetTimer = 0.0F;
  lastGoalScorer = {};
}

void Hoop_Network::OnGoalTriggerEnter(engine::Collider& other) {
  if (other.gameObject().tag != "Ball" || lastGoalScorer == goalScorer) return;
  auto* ball = other.gameObject().GetComponent<netcode::NetworkObject>();
  if (ball == nullptr || !ball->IsSpawned()) {
    engine::log::Warn("Hoop_Network: '{}' entered the goal but is no networked ball; ignored", other.gameObject().name());
    return;
  }
  // One goal a player at each place of the hoop, as the host judges the other phone's: a hoop still
  // waiting for the move its goal brings (a move message lost and resent) counts no second drop.
  if (ball->IsLocalPlayer() && localGoalAtThisPlace) return;
  goalScorerNetworkObj = world().MakeRef(*ball);
  lastGoalScorer = goalScorer;
  engine::log::Info("player id {} made a goal", ball->OwnerClientId());
  if (!ball->IsLocalPlayer()) return;
  localGoalAtThisPlace = true;
  ++localGoals;
  confetti_.Play(goalParticleSystem, 0);
  GoalSuccessBroadcast_Local.Raise(ball->OwnerClientId(), 1);
}

void Hoop_Network::SetRingCollidersActive(bool active) {
  if (engine::GameObject* ring = world().Resolve(torusColliderSet)) ring->SetActive(active);
  localGoalAtThisPlace = false;
  OpenRing();
}

void Hoop_Network::WriteState(nlohmann::ordered_json& state) const {
  const glm::vec3 position = transform().WorldPosition();
  state["position"] = {position.x, position.y, position.z};
  state["isHoopMoving"] = isHoopMoving;
  state["ringOpen"] = goalTrigger && goalTrigger->enabled();
  state["hasGoalScorer"] = world().Resolve(goalScorer) != nullptr;
  state["localGoals"] = localGoals;
}

}  // namespace game
