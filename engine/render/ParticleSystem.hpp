#pragma once
// A particle effect on an object, emitting from the object's pose. The render system advances
// every effect once a frame, after LateUpdate, by the scaled frame time.
#include <span>

#include "engine/core/Component.hpp"
#include "engine/render/ParticleEmitter.hpp"

namespace engine {

class ParticleSystem final : public Component {
 public:
  explicit ParticleSystem(ParticleSettings settings = {});

  [[nodiscard]] ParticleSettings& settings() { return emitter_.settings(); }
  [[nodiscard]] const ParticleSettings& settings() const { return emitter_.settings(); }

  void Play() { emitter_.Play(); }
  void Stop(bool clear = false) { emitter_.Stop(clear); }
  void Clear() { emitter_.Clear(); }
  void Emit(int count);
  [[nodiscard]] bool isPlaying() const { return emitter_.isPlaying(); }
  [[nodiscard]] bool isEmitting() const { return emitter_.isEmitting(); }
  [[nodiscard]] int particleCount() const { return static_cast<int>(emitter_.particles().size()); }
  [[nodiscard]] std::span<const Particle> particles() const { return emitter_.particles(); }
  std::size_t GetParticles(std::span<Particle> out) const { return emitter_.GetParticles(out); }

  void Advance(float dt);

 protected:
  void Awake() override;

 private:
  ParticleEmitter emitter_;
};

}  // namespace engine
