/*
 * Finds, in each frame of a running multiplayer match, the hoop below this ball by casting a ray
 * down from its collider. The result is handed over through the hoop's goalScorer, which a hit
 * sets to this ball. The last hoop hit is remembered so that a later miss can release it.
 */
#include "game/multiplayer/objects/BallGoalRaycaster_Network.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "game/core/GameManager.hpp"
#include "game/gameplay/BallGoalRaycaster.hpp"
#include "game/multiplayer/objects/Hoop_Network.hpp"

namespace game {
namespace {

// The hoop whose model holds this collider, when the collider is one of a hoop's ("Hoop").
Hoop_Network* HoopOf(const engine::GameObject& hit) {
  if (hit.tag != "Hoop") return nullptr;
  // The walk starts at the collider's own object and climbs to the root, since the hoop component
  // may sit on a parent.
  for (const engine::Transform* at = &hit.transform(); at != nullptr; at = at->parent()) {
    if (auto* hoop = at->gameObject().GetComponent<Hoop_Network>()) return hoop;
  }
  return nullptr;
}

}  // namespace

void BallGoalRaycaster_Network::Start() {
  activeHoop_Network = {};
  activeHoopScript_Network = {};
  if (auto* sphere = gameObject().GetComponent<engine::SphereCollider>()) ballCollider = world().MakeRef(*sphere);
}

void BallGoalRaycaster_Network::Update() {
  const GameManager* game = GameManager::instance;
  if (game == nullptr || !game->isMultiplayer || game->isGameOver || !ballCollider) return;
  rayStartPos = GoalRayStart(ballCollider->bounds());
  const auto hit = CastGoalRay(engine::PhysicsWorld::For(world()), rayStartPos, worldDownVector, rayDistance, rayHitLayer);
  Hoop_Network* hoop = hit ? HoopOf(hit->gameObject()) : nullptr;
  if (hoop != nullptr) {
    if (activeHoopScript_Network.Get() != hoop) {
      activeHoop_Network = hoop->gameObject().handle();
      activeHoopScript_Network = world().MakeRef(*hoop);
    }
    hoop->goalScorer = gameObject().handle();
    return;
  }
  // Released only while it still names this ball; otherwise a miss here would wipe out the other
  // ball's claim on the same hoop.
  if (activeHoopScript_Network && activeHoopScript_Network->goalScorer == gameObject().handle()) activeHoopScript_Network->goalScorer = {};
}

}  // namespace game
