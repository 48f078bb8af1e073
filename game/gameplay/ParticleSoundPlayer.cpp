/*
 * Checks the live particles after each frame's updates and plays one clip for each that is newly
 * born. Start has to size the buffer first, as the particles are copied into it.
 */
#include "game/gameplay/ParticleSoundPlayer.hpp"

#include <algorithm>
#include <span>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"

namespace game {

void ParticleSoundPlayer::Start() {
  auto* source = gameObject().GetComponent<engine::AudioSource>();
  auto* system = gameObject().GetComponent<engine::ParticleSystem>();
  if (source == nullptr || system == nullptr) {
    engine::log::Warn("ParticleSoundPlayer on {}: it needs an audio source and a particle system on its object", gameObject().name());
    return;
  }
  audioSource = world().MakeRef(*source);
  pSystem = world().MakeRef(*system);
  // The floor of 0 stops a negative maximum from turning into a huge unsigned size.
  particles.resize(static_cast<std::size_t>(std::max(system->settings().maxParticles, 0)));
}

void ParticleSoundPlayer::LateUpdate() {
  if (!pSystem || !pSystem->isEmitting()) return;
  const std::size_t count = pSystem->GetParticles(particles);
  for (const engine::Particle& particle : std::span(particles).first(count)) {
    // With a start lifetime of 1 second, 0.995 left counts as newborn and 0.98 does not.
    if (particle.remainingLifetime >= particle.startLifetime - kNewbornSeconds) PlayRandomClip();
  }
}

void ParticleSoundPlayer::PlayRandomClip() {
  if (!audioSource || particleEmitAudioClips.empty()) return;
  const auto pick = static_cast<std::size_t>(world().random().Range(0, static_cast<int>(particleEmitAudioClips.size())));
  audioSource->PlayOneShot(particleEmitAudioClips[pick]);
}

}  // namespace game
