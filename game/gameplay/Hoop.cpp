#include "game/gameplay/Hoop.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/core/GameManager.hpp"
#include "game/gameplay/BallController.hpp"
#include "game/gameplay/CheerPrompts.hpp"
#include "game/gameplay/StreakLook.hpp"

namespace game {

engine::WorldInstance<Hoop> Hoop::instance;
engine::WorldBroadcast<std::int32_t> Hoop::GoalSuccessBroadcast;

void Hoop::Awake() { instance = this; }

void Hoop::Start() {
  if (!hoopMaterials.empty()) return;
  // Without a list from the scene, every renderer of the model fades.
  std::vector<const engine::Transform*> pending{&transform()};
  while (!pending.empty()) {
    const engine::Transform* next = pending.back();
    pending.pop_back();
    if (auto* renderer = next->gameObject().GetComponent<engine::MeshRenderer>()) hoopMaterials.push_back(world().MakeRef(*renderer));
    for (const engine::Transform* child : next->children()) pending.push_back(child);
  }
}

void Hoop::OnDestroy() {
  // A new backboard's hoop may already have taken over instance, so only the current holder clears
  // it.
  if (instance == this) instance = nullptr;
}

bool Hoop::IsRingSolid() const {
  const engine::GameObject* ring = world().Resolve(torusColliderSet);
  return ring == nullptr || ring->activeSelf();
}

// The lid and the goal work only with the rim: a hoop that travels without its rim passes through the
// balls it crosses, so it neither strikes one with its lid nor counts one it sweeps under.
void Hoop::OpenRing(bool open) {
  const bool solid = IsRingSolid();
  if (goalBlocker) goalBlocker->SetEnabled(solid && !open);
  if (goalTrigger) goalTrigger->SetEnabled(solid && open);
}

void Hoop::Update() {
  OpenRing(world().Resolve(goalScorer) != nullptr);
  if (world().Resolve(lastGoalScorer) == nullptr) return;
  goalResetTimer += time().deltaTime;
  // For 0.5 s the same scorer cannot count again, so one that re-enters the trigger gives a single
  // goal.
  if (goalResetTimer < kGoalHoldSeconds) return;
  goalResetTimer = 0.0F;
  lastGoalScorer = {};
}

void Hoop::OnGoalTriggerEnter(engine::Collider& other) {
  if (other.gameObject().tag != "Ball") return;
  if (lastGoalScorer == goalScorer) return;
  engine::log::Info("Player goal");
  BroadcastGoal();
  lastGoalScorer = goalScorer;
}

void Hoop::BroadcastGoal() {
  const bool levelRunning = GameManager::instance != nullptr && !GameManager::instance->isGameOver;
  if (GoalSuccessBroadcast.SubscriberCount() == 0 && !levelRunning) return;
  const bool clean = BallController::instance != nullptr && !BallController::instance->isBallCollided;
  // A card counts every goal as one, and a goal off the rim as none when it asks for clean shots.
  const AchievementTerms* card = GameManager::instance != nullptr ? GameManager::instance->activeAchievement.Get() : nullptr;
  if (clean) {
    // The streak is raised before it is sent, so from its start of 1 the first clean goal is worth
    // 2 and the next 3. A goal off the rim without a card sets it back to 1. Under a card the
    // streak still feeds the confetti and the prompt.
    ++clearShotMultiplier;
    DoGoalParticleEfx(clearShotMultiplier);
    if (CheerPrompts::instance != nullptr) CheerPrompts::instance->ShowCheerPrompt("Clean Shot", clearShotMultiplier);
    GoalSuccessBroadcast.Raise(card != nullptr ? 1 : clearShotMultiplier);
    return;
  }
  if (card != nullptr) {
    DoGoalParticleEfx(1);
    GoalSuccessBroadcast.Raise(card->goalType == GoalType::CleanShot ? 0 : 1);
    return;
  }
  clearShotMultiplier = 1;
  DoGoalParticleEfx(1);
  GoalSuccessBroadcast.Raise(1);
}

void Hoop::DoGoalParticleEfx(std::int32_t streak) {
  confetti_.Play(goalParticleSystem, StreakLook::ExtraConfetti(streak));
}

void Hoop::SetRingCollidersActive(bool active) {
  if (engine::GameObject* ring = world().Resolve(torusColliderSet)) ring->SetActive(active);
  OpenRing(world().Resolve(goalScorer) != nullptr);
}

void Hoop::WriteState(nlohmann::ordered_json& state) const {
  const glm::vec3 position = transform().WorldPosition();
  state["position"] = {position.x, position.y, position.z};
  state["clearShotMultiplier"] = clearShotMultiplier;
  state["isHoopMoving"] = isHoopMoving;
  state["ringOpen"] = goalTrigger && goalTrigger->enabled();
  state["hasGoalScorer"] = world().Resolve(goalScorer) != nullptr;
}

}  // namespace game
