#pragma once
// The ball in play: turns a tap into an upward-and-sideways kick with a spin and a hit effect,
// remembers what it touched since the last tap, and announces every accepted tap.
#include <cstdint>

#include <optional>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/WorldBroadcast.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/RigidBody.hpp"

namespace game {

class BallController : public engine::Component {
 public:
  static engine::WorldInstance<BallController> instance;
  static engine::WorldBroadcast<> BallInputBroadcast;
  // Every accepted tap as it becomes the ball's kick: where on the screen, and the screen's width the
  // kick's strength is measured against. Replays record exactly this.
  static engine::WorldBroadcast<glm::vec2, float> BallTapAppliedBroadcast;

  static constexpr float kWorldGravity = -9.81F;

  engine::Ref<engine::RigidBody> rb;
  float forceAmount = 5.0F;
  float forceDirection = 0.0F;
  float bounceAmount = 7.0F;
  float gravityMultiplier = 1.5F;
  float torqueMultiplier = 1.0F;
  engine::Prefab ballHitEffects;
  // Offsets from the ball's centre, in world axes: where the tap effect shows on each side.
  glm::vec3 leftEfxPos{-0.4F, 0.0F, 0.0F};
  glm::vec3 rightEfxPos{0.4F, 0.0F, 0.0F};
  std::int32_t inputDirection = 0;
  bool isBallInputActive = false;
  bool isBallCollided = false;
  bool ballHitGround = false;
  float windImpact = 1.0F;
  float gravityImpact = 1.0F;
  // While a replay drives the ball the screen's taps are ignored; the replay's tap for this frame, if
  // any, is applied in its place, at the point of the frame where a real tap would be.
  bool playsReplay = false;
  struct ReplayTap {
    glm::vec2 position{0.0F};
    float screenWidth = 0.0F;
  };
  std::optional<ReplayTap> replayTap;

  // Applies one tap at the pointer's position; only the tap test calls it.
  void BallTapped();
  // The kick of a tap at that point of a screen that wide, when the level takes taps.
  void ApplyTap(glm::vec2 position, float screenWidth);
  void OnLevelStarted();

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnDestroy() override;

 private:

  engine::SubscriptionToken inputToggledToken_ = 0;
};

}  // namespace game
