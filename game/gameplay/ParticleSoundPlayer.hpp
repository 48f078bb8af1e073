#pragma once
// Plays a random clip for every particle its effect gives birth to (sparks that each pop).
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioSource.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/render/ParticleSystem.hpp"

namespace game {

class ParticleSoundPlayer : public engine::Component {
 public:
  // A particle whose remaining life is within this of its start lifetime was born this frame.
  static constexpr float kNewbornSeconds = 0.01F;

  engine::Ref<engine::ParticleSystem> pSystem;
  std::vector<std::shared_ptr<const engine::AudioClip>> particleEmitAudioClips;
  engine::Ref<engine::AudioSource> audioSource;
  // Sized once for the effect's maximum particle count and reused every frame.
  std::vector<engine::Particle> particles;

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void PlayRandomClip();
};

}  // namespace game
