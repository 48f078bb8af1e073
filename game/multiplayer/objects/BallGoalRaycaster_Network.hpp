#pragma once
// On each match ball: looks straight down from near the top of the ball every frame and, when a
// hoop's ring is just below, tells that hoop this ball is above it (which opens the ring for it).
#include <glm/vec3.hpp>

#include "engine/core/Handle.hpp"
#include "engine/physics/LayerMask.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "netcode/manager/NetworkBehaviour.hpp"

namespace game {

class Hoop_Network;

class BallGoalRaycaster_Network : public engine::Component {
 public:
  engine::LayerMask rayHitLayer = 0;
  float rayDistance = 0.5F;
  glm::vec3 worldDownVector{0.0F, -1.0F, 0.0F};
  engine::Ref<engine::SphereCollider> ballCollider;
  glm::vec3 rayStartPos{0.0F};
  engine::ObjectHandle activeHoop_Network;
  engine::Ref<Hoop_Network> activeHoopScript_Network;

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace game
