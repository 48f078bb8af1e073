/*
 * Casts a ray from the ball each frame and writes the result onto the hoop. A hit records this
 * ball as goalScorer, switches the goal blocker off and the goal trigger on. A miss withdraws only
 * the scorer mark; the two colliders are left as they are.
 */
#include "game/gameplay/BallGoalRaycaster.hpp"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "game/core/GameManager.hpp"
#include "game/gameplay/Hoop.hpp"

namespace game {

glm::vec3 GoalRayStart(const engine::ColliderBounds& ballBounds) {
  // A centre at y 3 with a half-height of 0.4 starts the ray at 3.3.
  return {ballBounds.center.x, ballBounds.center.y + ballBounds.extents.y - 0.1F, ballBounds.center.z};
}

std::optional<engine::RaycastHit> CastGoalRay(engine::PhysicsWorld& physics, const glm::vec3& origin, const glm::vec3& direction,
                                              float distance, engine::LayerMask layers) {
  return physics.Raycast(origin, glm::normalize(direction), distance, layers, engine::QueryTriggers::Collide);
}

void BallGoalRaycaster::Start() {
  if (auto* sphere = gameObject().GetComponent<engine::SphereCollider>()) ballCollider = world().MakeRef(*sphere);
}

bool BallGoalRaycaster::IsRayHitHoop(const glm::vec3& origin, const glm::vec3& direction, float rayDist) {
  // The direction must have some length, since a zero vector cannot be normalised.
  ray = Ray{origin, glm::normalize(direction)};
  hit = CastGoalRay(engine::PhysicsWorld::For(world()), origin, direction, rayDist, rayHitLayer);
  return hit.has_value();
}

void BallGoalRaycaster::Update() {
  if (GameManager::instance == nullptr || GameManager::instance->isGameOver || !ballCollider) return;
  rayStartPos = GoalRayStart(ballCollider->bounds());
  Hoop* hoop = Hoop::instance;
  if (IsRayHitHoop(rayStartPos, worldDownVector, rayDistance)) {
    if (hoop == nullptr) return;
    hoop->goalScorer = gameObject().handle();
    if (hoop->goalBlocker) hoop->goalBlocker->SetEnabled(false);
    if (hoop->goalTrigger) hoop->goalTrigger->SetEnabled(true);
    return;
  }
  // The handle check keeps one ball from erasing another's mark on the shared hoop.
  if (hoop != nullptr && hoop->goalScorer == gameObject().handle()) hoop->goalScorer = {};
}

}  // namespace game
