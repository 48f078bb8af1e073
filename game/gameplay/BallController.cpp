/*
 * Turns accepted taps into kicks. Update takes a tap either from the pointer or from replayTap,
 * and both routes end in ApplyTap, which checks the game state, raises the broadcasts, clears the
 * contact flags and kicks the body. Collisions then set those flags until the next tap. The
 * level's start picks the sign of the controls, and GameManager's toggle opens and closes input.
 */
#include "game/gameplay/BallController.hpp"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "game/core/GameManager.hpp"
#include "game/gameplay/BallKick.hpp"
#include "game/gameplay/Hoop.hpp"
#include "game/save/SaveManager.hpp"

namespace game {

engine::WorldInstance<BallController> BallController::instance;
engine::WorldBroadcast<> BallController::BallInputBroadcast;
engine::WorldBroadcast<glm::vec2, float> BallController::BallTapAppliedBroadcast;

void BallController::Awake() {
  // The latest ball to wake takes the slot even if another holds it; the check in OnDestroy then
  // keeps the older ball from clearing the newer one's claim.
  instance = this;
  // Heard from waking to destruction, like the instance itself, and only by the ball that is it.
  inputToggledToken_ = GameManager::BallInputToggledBroadcast.Subscribe([this](bool active) {
    if (instance == this) isBallInputActive = active;
  });
  if (auto* body = gameObject().GetComponent<engine::RigidBody>()) rb = world().MakeRef(*body);
}

void BallController::OnDestroy() {
  GameManager::BallInputToggledBroadcast.Unsubscribe(inputToggledToken_);
  if (instance == this) instance = nullptr;
}

void BallController::OnEnable() { Bind(GameManager::LevelStartedBroadcast, [this] { OnLevelStarted(); }); }

void BallController::Start() {
  // With the defaults this is -9.81 * 1.5 = -14.715, set on the physics world rather than on this
  // body alone.
  engine::PhysicsWorld::For(world()).SetGravity({0.0F, kWorldGravity * gravityMultiplier, 0.0F});
}

void BallController::OnLevelStarted() {
  const bool normal = SaveManager::instance != nullptr && SaveManager::instance->playerData.isInputNormal;
  // 1 makes a left-half tap push toward negative x, -1 toward positive x; with no SaveManager the
  // result is -1. Before the first level start the value is 0, which gives a kick no sideways
  // push.
  inputDirection = normal ? 1 : -1;
}

void BallController::Update() {
  if (playsReplay) {
    if (replayTap) ApplyTap(replayTap->position, replayTap->screenWidth);
    // Cleared even if ApplyTap refused it, so a tap blocked by a pause is dropped rather than
    // applied late.
    replayTap.reset();
    return;
  }
  if (TapPassesTest(world())) BallTapped();
}

void BallController::BallTapped() {
  const engine::Input* input = world().FindSystem<engine::Input>();
  if (input == nullptr) {
    ApplyTap(glm::vec2(0.0F), 0.0F);
    return;
  }
  ApplyTap(input->pointer().position, static_cast<float>(input->screenSize().x));
}

void BallController::ApplyTap(glm::vec2 position, float screenWidth) {
  if (GameManager::instance == nullptr || GameManager::instance->isGamePaused || !isBallInputActive) return;
  BallInputBroadcast.Raise();
  BallTapAppliedBroadcast.Raise(position, screenWidth);
  isBallCollided = false;
  ballHitGround = false;
  // A zero width stops here, before TapStrength would divide by it; the tap has still been
  // announced.
  if (!rb || screenWidth <= 0.0F) return;
  const bool leftHalf = position.x < screenWidth * 0.5F;
  forceDirection = leftHalf ? -1.0F : 1.0F;
  const float strength = TapStrength(position.x, screenWidth);
  // A tap at x 300 on a width of 1000 has strength 0.8 and direction -1, so with forceAmount 5 and
  // inputDirection 1 the push is -4.
  KickBall(*rb, strength * forceDirection * forceAmount * static_cast<float>(inputDirection), bounceAmount, torqueMultiplier, leftHalf);
  if (ballHitEffects) PlayBallHitEffect(ballHitEffects(world()), transform().WorldPosition(), leftHalf, leftEfxPos, rightEfxPos);
}

void BallController::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.gameObject == nullptr) return;
  if (collision.gameObject->tag == "Hoop") {
    isBallCollided = true;
    if (Hoop::instance != nullptr) Hoop::instance->clearShotMultiplier = 1;
  }
  if (collision.gameObject->tag == "Stage") ballHitGround = true;
}

void BallController::WriteState(nlohmann::ordered_json& state) const {
  const glm::vec3 position = transform().WorldPosition();
  const glm::vec3 velocity = rb ? rb->velocity() : glm::vec3(0.0F);
  state["position"] = {position.x, position.y, position.z};
  state["velocity"] = {velocity.x, velocity.y, velocity.z};
  state["forceAmount"] = forceAmount;
  state["bounceAmount"] = bounceAmount;
  state["gravityMultiplier"] = gravityMultiplier;
  state["torqueMultiplier"] = torqueMultiplier;
  state["forceDirection"] = forceDirection;
  state["inputDirection"] = inputDirection;
  state["isBallInputActive"] = isBallInputActive;
  state["isBallCollided"] = isBallCollided;
  state["ballHitGround"] = ballHitGround;
  state["windImpact"] = windImpact;
  state["gravityImpact"] = gravityImpact;
}

}  // namespace game
