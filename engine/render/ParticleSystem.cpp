#include "engine/render/ParticleSystem.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Transform.hpp"
#include "engine/core/World.hpp"

namespace engine {

ParticleSystem::ParticleSystem(ParticleSettings settings) : emitter_(std::move(settings)) {}

void ParticleSystem::Awake() {
  // Seeded from the component's id: reproducible run to run, and the shared generator is left alone.
  emitter_.Reseed(static_cast<std::uint32_t>(id() * 2654435761U) | 1U);
  if (emitter_.settings().playOnAwake) emitter_.Play();
}

void ParticleSystem::Emit(int count) { emitter_.Emit(count, transform().WorldMatrix()); }

void ParticleSystem::Advance(float dt) {
  // Nothing to do for an effect at rest; one that was playing and stopped in this step is done.
  if (!emitter_.isPlaying()) return;
  emitter_.Simulate(dt, transform().WorldMatrix());
  if (emitter_.isPlaying()) return;
  if (settings().destroyWhenDone && !gameObject().IsBeingDestroyed()) world().Destroy(gameObject());
}

}  // namespace engine
