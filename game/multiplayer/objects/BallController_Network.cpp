/*
 * Runs a match ball on its owner's phone and mirrors its effects to the other one. A tap kicks the
 * ball locally in the same frame and also goes to the host, which checks the side and passes it on
 * so that the other phone can add a spin. An asteroid hit goes through the host too, which refuses
 * it or starts the burn on the phones, and while isBallBurning is set taps are ignored. Ownership
 * decides which copy has its collider on and a non-kinematic body.
 */
#include "game/multiplayer/objects/BallController_Network.hpp"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "game/gameplay/BallKick.hpp"
#include "game/multiplayer/match/ClaimJudge_Network.hpp"
#include "game/multiplayer/objects/Asteroid_Network.hpp"
#include "netcode/manager/NetworkObject.hpp"

namespace game {
namespace {

// Turns the tap side into a torque about the z axis: with torqueMultiplier 1, a right tap (+1)
// gives -3 and a left tap (-1) gives +3.
constexpr float kRemoteSpinFactor = -3.0F;

}  // namespace

void BallController_Network::Awake() {
  if (auto* body = gameObject().GetComponent<engine::RigidBody>()) rb = world().MakeRef(*body);
  if (!ballMaterial) {
    // A renderer assigned beforehand is kept; the search in the children is only the fallback.
    if (auto* renderer = gameObject().GetComponentInChildren<engine::MeshRenderer>(true)) ballMaterial = world().MakeRef(*renderer);
  }
  if (auto* audio = gameObject().GetComponent<BallAudioPlayer>()) ballAudioPlayer = world().MakeRef(*audio);
}

void BallController_Network::OnNetworkSpawn() { ApplyColliderOwnership(); }

void BallController_Network::Start() {
  // Repeated from OnNetworkSpawn because ApplyColliderOwnership does nothing until the ball is
  // spawned. Running it twice just sets the same values again.
  ApplyColliderOwnership();
  if (!IsOwner()) return;
  // Gravity belongs to the whole physics world, so only the phone's own ball sets it: -9.81 * 1.5
  // = -14.715 with the default multiplier.
  engine::PhysicsWorld::For(world()).SetGravity({0.0F, kWorldGravity * gravityMultiplier, 0.0F});
}

void BallController_Network::ApplyColliderOwnership() {
  if (!IsSpawned()) return;
  const bool owned = IsOwner();
  if (auto* sphere = gameObject().GetComponent<engine::SphereCollider>()) sphere->SetEnabled(owned);
  // The other phone's copy only shows the owner's pose, so its own simulation stays out of the way.
  if (rb) rb->SetKinematic(!owned);
}

void BallController_Network::Update() {
  if (!IsSpawned() || !IsLocalPlayer() || isBallBurning || !TapPassesTest(world())) return;
  const engine::Input& input = *world().FindSystem<engine::Input>();
  // On a screen 1080 wide, x = 539 gives -1 and x = 540 gives +1, so a tap exactly in the middle
  // counts as right.
  const std::int32_t tapPosition = input.pointer().position.x < static_cast<float>(input.screenSize().x) * 0.5F ? -1 : 1;
  BallTappedServerRPC(tapPosition);
  // The kick does not wait for the host's answer. When the host's call comes back,
  // OnBallTappedOnPhone skips the local player, so the tap is not applied twice.
  BallTapped(tapPosition);
}

void BallController_Network::BallTapped(std::int32_t tapPosition) {
  if (ballAudioPlayer) ballAudioPlayer->PlayBallTapAudio(world().random().Range(kTapVolumeMin, kTapVolumeMax));
  if (!rb) return;
  engine::GameObject* effect = ballHitEffects ? &ballHitEffects(world()) : nullptr;
  const engine::Input* input = world().FindSystem<engine::Input>();
  // With no input system, x becomes half of a width of 1, which stands for a tap in the centre.
  const float width = input != nullptr ? static_cast<float>(input->screenSize().x) : 1.0F;
  const float x = input != nullptr ? input->pointer().position.x : width * 0.5F;
  const bool leftHalf = tapPosition == -1;
  // The sign of tapPosition sets the direction: with forceAmount 5, a left tap passes -5 times the
  // tap strength and a right tap +5 times.
  KickBall(*rb, forceAmount * static_cast<float>(tapPosition) * TapStrength(x, width), bounceAmount, torqueMultiplier, leftHalf);
  if (effect != nullptr) PlayBallHitEffect(*effect, transform().WorldPosition(), leftHalf, leftEfxPos, rightEfxPos);
}

void BallController_Network::OnBallTappedRequest(std::int32_t tapPosition) {
  // The number comes from a phone and later multiplies the torque, so a value such as 100 would
  // spin the ball a hundred times as hard.
  if (tapPosition != -1 && tapPosition != 1) {
    engine::log::Warn("BallTappedServerRPC with tap position {}; only -1 and +1 exist", tapPosition);
    return;
  }
  BallTappedClientRPC(tapPosition);
}

void BallController_Network::OnBallTappedOnPhone(std::int32_t tapPosition) {
  if (IsLocalPlayer() || !rb) return;
  rb->AddTorqueImpulse({0.0F, 0.0F, static_cast<float>(tapPosition) * torqueMultiplier * kRemoteSpinFactor});
}

const char* BallController_Network::HitRefusalOf(std::uint64_t sender) const {
  // A phone sees asteroids touch its own ball only: the other ball has no collider there.
  if (sender != OwnerClientId()) return "it names a ball its sender does not own";
  bool inFlight = false;
  // The report does not say which asteroid hit, so a single active one is enough for it to stand.
  world().ForEach<Asteroid_Network>([&inFlight](const Asteroid_Network& asteroid) { inFlight = inFlight || asteroid.isAsteroidActive; });
  if (!inFlight) return "no asteroid is falling";
  return nullptr;
}

void BallController_Network::OnAsteroidHitRequest(const netcode::RpcContext& context) {
  const std::uint64_t sender = context.senderClientId;
  if (sender != netcode::kServerClientId) {
    if (const char* refusal = HitRefusalOf(sender)) {
      // The refusal holds even without a judge; it is then just not passed on.
      if (ClaimJudge_Network* judge = ClaimJudge_Network::instance) judge->Refuse(sender, "AsteroidHitServerRPC", refusal);
      return;
    }
    // Stored for the other phone's reports only; the host's own hits skip both the check and this
    // time stamp.
    lastHitReportedAt = time().unscaledTime;
  }
  AsteroidHitClientRPC();
}

void BallController_Network::OnAsteroidHit() {
  // A second hit during a burn is dropped, so it neither restarts nor lengthens the running one.
  if (isBallBurning) return;
  StartSequence(BurnCoolDown(), "BurnCoolDown");
}

engine::Sequence BallController_Network::BurnCoolDown() {
  isBallBurning = true;
  engine::log::Info("ball hit the asteroid");
  if (ballBurnEfx) ballBurnEfx->Play();
  co_await engine::Seconds(kBurnSeconds);
  if (ballBurnEfx) ballBurnEfx->Stop();
  // The flag outlasts the flames by this pause: taps work again 4 + 0.5 = 4.5 seconds after the
  // burn began.
  co_await engine::Seconds(kBurnCoolSeconds);
  isBallBurning = false;
}

void BallController_Network::SetBallColorTogrey() {
  engine::log::Info("setting ball to grey");
  // A plain field, not a network variable, so the grey look stays on this phone.
  isGreyed = true;
  if (ballMaterial) ballMaterial->material().baseColor = ballFadeColor;
}

void BallController_Network::WriteState(nlohmann::ordered_json& state) const {
  const glm::vec3 position = transform().WorldPosition();
  state["owner"] = OwnerClientId();
  state["isLocalPlayer"] = IsSpawned() && IsLocalPlayer();
  state["name"] = ballName;
  state["ballTypeID"] = ballTypeID.Value();
  state["greyed"] = isGreyed;
  state["isBallBurning"] = isBallBurning;
  state["position"] = {position.x, position.y, position.z};
}

}  // namespace game
