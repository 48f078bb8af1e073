#pragma once
// On the ball: looks straight down from near the top of the ball every frame and, when the hoop's ring
// is just below, tells the hoop that this ball is above it (which opens the ring for it).
#include <optional>

#include <glm/vec3.hpp>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/physics/LayerMask.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/SphereCollider.hpp"

namespace game {

struct Ray {
  glm::vec3 origin{0.0F};
  glm::vec3 direction{0.0F, -1.0F, 0.0F};
};

// Where the goal ray starts, in both modes: just inside the top of the ball, so the ring below is seen
// before the ball reaches it.
[[nodiscard]] glm::vec3 GoalRayStart(const engine::ColliderBounds& ballBounds);

// The goal ray: along direction (normalised here) for up to distance, meeting colliders of layers,
// triggers among them (the hoop's ray target is one).
[[nodiscard]] std::optional<engine::RaycastHit> CastGoalRay(engine::PhysicsWorld& physics, const glm::vec3& origin, const glm::vec3& direction,
                                                            float distance, engine::LayerMask layers);

class BallGoalRaycaster : public engine::Component {
 public:
  engine::LayerMask rayHitLayer = 0;
  float rayDistance = 0.5F;
  glm::vec3 worldDownVector{0.0F, -1.0F, 0.0F};
  engine::Ref<engine::SphereCollider> ballCollider;
  Ray ray;
  std::optional<engine::RaycastHit> hit;
  glm::vec3 rayStartPos{0.0F};
  bool enableRaycastGizmos = false;

  // Whether a ray from origin along direction (normalised here) meets a rayHitLayer collider within rayDist.
  bool IsRayHitHoop(const glm::vec3& origin, const glm::vec3& direction, float rayDist);

 protected:
  void Start() override;
  void Update() override;
};

}  // namespace game
