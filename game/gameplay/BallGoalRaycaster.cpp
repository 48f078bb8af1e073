/*
 * Opens the hoop for a ball that is just above it. Each frame until the game is over, a short ray
 * goes down from inside the ball; a hit names this ball as goalScorer, disables the blocker and
 * enables the trigger. A miss only withdraws the name.
 */
#include "game/gameplay/BallGoalRaycaster.hpp"

#include <glm/geometric.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "game/core/GameManager.hpp"
#include "game/gameplay/Hoop.hpp"

namespace game {

void BallGoalRaycaster::Start() {
  if (auto* sphere = gameObject().GetComponent<engine::SphereCollider>()) ballCollider = world().MakeRef(*sphere);
}

bool BallGoalRaycaster::IsRayHitHoop(const glm::vec3& origin, const glm::vec3& direction, float rayDist) {
  ray = Ray{origin, glm::normalize(direction)};
  // The hoop's ray target is a trigger, so triggers must count.
  hit = engine::PhysicsWorld::For(world()).Raycast(ray.origin, ray.direction, rayDist, rayHitLayer, engine::QueryTriggers::Collide);
  return hit.has_value();
}

void BallGoalRaycaster::Update() {
  if (GameManager::instance == nullptr || GameManager::instance->isGameOver || !ballCollider) return;
  const engine::ColliderBounds bounds = ballCollider->bounds();
  // With radius 0.4 the ray starts 0.3 above the centre and, at the default distance of 0.5, ends
  // 0.2 below it.
  rayStartPos = {bounds.center.x, bounds.center.y + bounds.extents.y - 0.1F, bounds.center.z};
  Hoop* hoop = Hoop::instance;
  if (IsRayHitHoop(rayStartPos, worldDownVector, rayDistance)) {
    if (hoop == nullptr) return;
    hoop->goalScorer = gameObject().handle();
    if (hoop->goalBlocker) hoop->goalBlocker->SetEnabled(false);
    if (hoop->goalTrigger) hoop->goalTrigger->SetEnabled(true);
    return;
  }
  // Only this ball's own claim is cleared, so one made by another ball stays.
  if (hoop != nullptr && hoop->goalScorer == gameObject().handle()) hoop->goalScorer = {};
}

}  // namespace game
