#pragma once
// The bonus coin: after some goals it shows up at a random place on the screen, and the ball
// collects it (one coin) by touching it.
#include <cstdint>

#include <glm/vec2.hpp>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Animator.hpp"

namespace game {

class HoopRingCoins : public engine::Component {
 public:
  float screenWidth = 0.0F;
  float screenHeight = 0.0F;
  float leftEdgePosition = 0.0F;
  float rightEdgePosition = 0.0F;
  float topEdgePosition = 0.0F;
  float bottomEdgePosition = 0.0F;
  bool isActivate = false;
  engine::Ref<engine::Animator> anim;
  engine::Ref<engine::ParticleSystem> disappearEfx;
  engine::Ref<engine::AudioSource> audioSource;
  // The coin's look and its touch volume, switched together when it shows or hides.
  engine::Ref<engine::MeshRenderer> coinRenderer;
  engine::Ref<engine::Collider> coinCollider;

  void ActivateCoin(std::int32_t scoreValue);
  void DisableCoin();
  void OnGameStarted();
  [[nodiscard]] glm::vec2 GetRandomPosition();
  void PlayCoinColectSound();

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void OnEnable() override;
  void Start() override;
  void OnTriggerEnter(engine::Collider& other) override;

 private:
  void ShowCoin(bool shown);
};

}  // namespace game
