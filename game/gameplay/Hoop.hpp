#pragma once
// The hoop of a backboard model: opens and closes its ring for the ball above it, counts a goal when
// the ball drops into the goal trigger, decides whether it was a clean shot and announces the goal.
#include <cstdint>
#include <vector>

#include "engine/core/WorldBroadcast.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/gameplay/GoalConfetti.hpp"

namespace game {

class Hoop : public engine::Component {
 public:
  static engine::WorldInstance<Hoop> instance;
  // Subscribers run in the order the scene enables them; docs/architecture.md fixes that order.
  static engine::WorldBroadcast<std::int32_t> GoalSuccessBroadcast;

  static constexpr float kGoalHoldSeconds = 0.5F;

  bool isHoopMoving = false;
  std::int32_t clearShotMultiplier = 1;
  std::vector<engine::Ref<engine::ParticleSystem>> goalParticleSystem;
  // The renderers whose own materials fade while the hoop moves.
  std::vector<engine::Ref<engine::MeshRenderer>> hoopMaterials;
  engine::ObjectHandle torusColliderSet;
  engine::ObjectHandle goalScorer;
  engine::ObjectHandle lastGoalScorer;
  float goalResetTimer = 0.0F;
  engine::Ref<engine::Collider> goalTrigger;
  engine::Ref<engine::Collider> goalBlocker;

  // Decides the goal's value and raises GoalSuccessBroadcast; only the goal trigger calls it.
  void BroadcastGoal();
  void DoGoalParticleEfx(std::int32_t streak);
  // A collider entered the goal trigger.
  void OnGoalTriggerEnter(engine::Collider& other);
  // The ring's solid parts (torusColliderSet), switched off while the hoop travels; the lid and the goal
  // trigger go with them.
  void SetRingCollidersActive(bool active);

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  GoalConfetti confetti_;
  [[nodiscard]] bool IsRingSolid() const;
  void OpenRing(bool open);
};

}  // namespace game
