/*
 * Takes one asteroid through its cycle of rest, fall, explosion and return. Activate shows it on
 * each phone, but only the server marks it active and moves it. A contact seen on a phone is sent
 * to the server, which checks a client's claim before it broadcasts the explosion. ResetSequence
 * then hides the mesh, waits, and has the server put the asteroid back. Two states run side by
 * side: isAsteroidActive covers the whole cycle on the server, while the mesh's visibility covers
 * only the fall.
 */
#include "game/multiplayer/objects/Asteroid_Network.hpp"

#include <numbers>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "game/multiplayer/match/ClaimJudge_Network.hpp"
#include "game/multiplayer/objects/BallController_Network.hpp"
#include "netcode/manager/NetworkManager.hpp"
#include "netcode/manager/NetworkObject.hpp"
#include "netcode/manager/NetworkTransform.hpp"

namespace game {

void Asteroid_Network::Start() {
  startPosition = transform().WorldPosition();
  DrawSpeed();
  ShowMesh(false);
}

void Asteroid_Network::DrawSpeed() { speed = world().random().Range(minSpeed, maxSpeed); }

// The mesh's active state is also what IsShown reports, so hiding it ends the tumble and the
// contacts on this phone at once.
void Asteroid_Network::ShowMesh(bool shown) const {
  if (engine::GameObject* mesh = world().Resolve(asteroidMesh)) mesh->SetActive(shown);
}

bool Asteroid_Network::IsShown() const {
  const engine::GameObject* mesh = world().Resolve(asteroidMesh);
  return mesh != nullptr && mesh->activeSelf();
}

void Asteroid_Network::Update() {
  const float dt = time().deltaTime;
  engine::GameObject* mesh = world().Resolve(asteroidMesh);
  // The tumble is a look: each phone turns its own mesh while it shows.
  if (mesh != nullptr && mesh->activeSelf()) {
    // One full turn per second for each unit of speed: at speed 2 and a frame of 0.02 s, that is
    // -14.4 degrees. The next step converts it to radians for angleAxis.
    const float degrees = -360.0F * speed * dt;
    mesh->transform().localRotation = mesh->transform().localRotation *
                                      glm::angleAxis(degrees * std::numbers::pi_v<float> / 180.0F, glm::vec3(1.0F, 0.0F, 0.0F));
  }
  if (!isAsteroidActive || !IsServer()) return;
  // The fall runs against worldUpAxis and is scaled by the frame time, so its pace does not depend
  // on the frame rate.
  transform().SetWorldPosition(transform().WorldPosition() - worldUpAxis * speed * dt);
}

void Asteroid_Network::OnTriggerEnter(engine::Collider& other) {
  // A resting or exploding asteroid is not on screen: it touches nothing.
  if (!IsShown() || !IsSpawned()) return;
  if (other.gameObject().tag == "Ball") {
    engine::RigidBody* body = other.attachedRigidBody();
    // The touched collider may belong to a child of the ball, so the controller is looked up on
    // the rigid body's object when there is one.
    engine::GameObject& ball = body != nullptr ? body->gameObject() : other.gameObject();
    if (auto* controller = ball.GetComponent<BallController_Network>()) {
      // The hit is reported before the deactivation is requested, because the server's check of
      // that request looks for a recent hit on the sender's ball.
      controller->AsteroidHitServerRPC();
    } else {
      engine::log::Warn("Asteroid_Network: the ball '{}' that touched an asteroid has no BallController_Network", ball.name());
    }
  }
  DeactivateAsteroidServerRPC();
}

void Asteroid_Network::Activate() {
  if (IsServer()) isAsteroidActive = true;
  ShowMesh(true);
  if (smokeEfx) smokeEfx->Play();
}

bool Asteroid_Network::HitReportedBy(std::uint64_t sender) const {
  const netcode::NetworkManager* net = networkManager();
  const netcode::NetworkObject* ball = net != nullptr ? net->PlayerObjectOf(sender) : nullptr;
  const auto* controller = ball != nullptr ? ball->gameObject().GetComponent<BallController_Network>() : nullptr;
  // A ball that has never reported a hit has no time stored and fails here. Unscaled time keeps
  // the window the same length if the game's time is slowed or paused.
  return controller != nullptr && controller->lastHitReportedAt && time().unscaledTime - *controller->lastHitReportedAt <= kHitReportSeconds;
}

bool Asteroid_Network::TouchesTheStage() const {
  const auto* sphere = gameObject().GetComponent<engine::SphereCollider>();
  // The reach is added to the collider's radius so that a small gap between the phones' positions
  // still counts as touching. Without a sphere collider the reach alone is the radius.
  const float radius = (sphere != nullptr ? sphere->radius : 0.0F) + kTouchReach;
  for (const engine::Collider* touched : engine::PhysicsWorld::For(world()).OverlapSphere(transform().WorldPosition(), radius, engine::kAllLayers,
                                                                                           engine::QueryTriggers::Ignore)) {
    // The balls are not the stage: the other phone's ball has no collider here, the host's none there.
    if (&touched->gameObject() != &gameObject() && touched->gameObject().tag != "Ball") return true;
  }
  return false;
}

// Returns null when the contact is accepted, otherwise the reason for refusing it. The order
// matters: during an explosion the asteroid is still active but hidden, so a late second report
// passes before the search for something nearby.
const char* Asteroid_Network::ContactRefusalOf(std::uint64_t sender) const {
  if (!isAsteroidActive) return "the asteroid is resting, not falling";
  // Exploding already: the blast only plays again, as for contacts on both phones.
  if (!IsShown()) return nullptr;
  if (HitReportedBy(sender) || TouchesTheStage()) return nullptr;
  return "the falling asteroid touches nothing near it";
}

void Asteroid_Network::OnDeactivateRequest(const netcode::RpcContext& context) {
  const std::uint64_t sender = context.senderClientId;
  // Only contacts claimed by other clients are checked; the server's own go straight to the
  // broadcast. A refused claim is dropped even when there is no judge to note it.
  if (sender != netcode::kServerClientId) {
    if (const char* refusal = ContactRefusalOf(sender)) {
      if (ClaimJudge_Network* judge = ClaimJudge_Network::instance) judge->Refuse(sender, "DeactivateAsteroidServerRPC", refusal);
      return;
    }
  }
  DeactivateAsteroidClientRPC();
}

void Asteroid_Network::Deactivate() { StartSequence(ResetSequence()); }

engine::Sequence Asteroid_Network::ResetSequence() {
  ShowMesh(false);
  if (explodeEfx) explodeEfx->Play();
  if (smokeEfx) smokeEfx->Stop();
  // The server's asteroid is still active during this wait, so Update goes on moving it unseen;
  // the return below overwrites that position.
  co_await engine::Seconds(kResetSeconds);
  if (!IsServer()) co_return;
  // Back to its spawn point at once on every phone, not as a flight up the screen.
  if (auto* sync = gameObject().GetComponent<netcode::NetworkTransform>()) {
    sync->Teleport(startPosition, transform().WorldRotation());
  } else {
    transform().SetWorldPosition(startPosition);
  }
  // A new speed for the next fall, drawn on the server only; the other phones go on tumbling their
  // mesh at the speed they drew in Start.
  DrawSpeed();
  // Cleared last, so LaunchAsteroid's search for a resting asteroid does not count this one until
  // it is back in place with its new speed.
  isAsteroidActive = false;
}

void Asteroid_Network::WriteState(nlohmann::ordered_json& state) const {
  state["isAsteroidActive"] = isAsteroidActive;
  state["shown"] = IsShown();
  state["speed"] = speed;
}

}  // namespace game
