#pragma once
// The goal rule of the match's backboard, beside the single-player Hoop of the same model (which it
// switches off): the ring opens for a ball above it, and a ball dropping into the goal trigger counts
// on this phone when the ball is this phone's own. Only the local ball can score here, as the other
// player's ball has no collider on this phone. Every goal online is worth one.
#include <cstdint>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/core/WorldBroadcast.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/gameplay/GoalConfetti.hpp"
#include "netcode/manager/NetworkBehaviour.hpp"
#include "netcode/manager/NetworkObject.hpp"

namespace game {

class Hoop_Network : public netcode::NetworkBehaviour {
 public:
  // Raised on the scoring player's phone only: the scorer's client id and the goal's value.
  static engine::WorldBroadcast<std::uint64_t, std::int32_t> GoalSuccessBroadcast_Local;

  static constexpr float kGoalHoldSeconds = 0.5F;

  engine::Ref<engine::Collider> goalTrigger;
  engine::Ref<engine::Collider> goalBlocker;
  engine::Ref<netcode::NetworkObject> goalScorerNetworkObj;
  bool isHoopMoving = false;
  engine::ObjectHandle torusColliderSet;
  std::vector<engine::Ref<engine::ParticleSystem>> goalParticleSystem;
  float goalResetTimer = 0.0F;
  engine::ObjectHandle goalScorer;
  engine::ObjectHandle lastGoalScorer;
  // Goals counted on this phone, for the console.
  std::int32_t localGoals = 0;
  // This phone's own ball scored where the hoop now is; cleared whenever the ring is switched.
  bool localGoalAtThisPlace = false;

  // A collider entered the goal trigger.
  void OnGoalTriggerEnter(engine::Collider& other);
  // The ring's solid parts (torusColliderSet), switched off while the hoop travels; the lid and the goal
  // trigger go with them.
  void SetRingCollidersActive(bool active);

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  GoalConfetti confetti_;
  [[nodiscard]] bool IsRingSolid() const;
  void OpenRing();
};

}  // namespace game
