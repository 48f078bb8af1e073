#pragma once
// The simulation of one particle effect on the CPU: continuous and burst emission, lifetime,
// colour and size over life, gravity, drag, an optional point the particles are pulled to.
// Rendering draws the live particles as camera-facing billboards.
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.hpp"
#include "engine/render/Material.hpp"

namespace engine {

struct FloatRange {
  float min = 0.0F;
  float max = 0.0F;
};

struct GradientKey {
  float time = 0.0F;  // 0..1 over a particle's life
  Color color = kWhite;
};

struct Gradient {
  std::vector<GradientKey> keys;  // sorted by time; empty means white
  [[nodiscard]] Color Evaluate(float t) const;
};

struct ParticleBurst {
  float time = 0.0F;  // seconds into each loop
  int count = 10;
};

enum class EmitterShape { Point, Sphere, Cone };
enum class ParticleLook { SoftCircle, Square, Star, Ring };
enum class SimulationSpace { Local, World };

struct ParticleSettings {
  int maxParticles = 200;
  float duration = 1.0F;  // length of one loop
  bool looping = true;
  bool playOnAwake = true;
  float rateOverTime = 10.0F;  // particles a second while emitting
  std::vector<ParticleBurst> bursts;

  FloatRange startLifetime{0.6F, 1.0F};
  FloatRange startSpeed{1.0F, 3.0F};
  FloatRange startSize{0.1F, 0.2F};
  FloatRange startRotation{0.0F, 0.0F};    // radians
  FloatRange angularVelocity{0.0F, 0.0F};  // radians a second
  Color startColor = kWhite;               // multiplied with colourOverLifetime

  EmitterShape shape = EmitterShape::Sphere;
  float shapeRadius = 0.1F;
  glm::vec3 coneDirection{0.0F, 1.0F, 0.0F};  // local axis of the cone
  float coneAngleDegrees = 25.0F;

  glm::vec3 gravity{0.0F};  // world units a second squared
  float drag = 0.0F;        // fraction of speed lost a second
  // Fades out in the particle's own colour: the end key is a see-through white, not black.
  Gradient colorOverLifetime{{{0.0F, kWhite}, {1.0F, {1.0F, 1.0F, 1.0F, 0.0F}}}};
  float sizeAtDeath = 1.0F;  // size multiplier reached at the end of life (1 keeps the start size)

  SimulationSpace space = SimulationSpace::World;
  bool attract = false;  // pull particles towards attractTarget (world space), harder as they age
  glm::vec3 attractTarget{0.0F};
  float attractStrength = 8.0F;

  ParticleLook look = ParticleLook::SoftCircle;
  BlendMode blend = BlendMode::Alpha;
  // One-shot effects: the effect's object is destroyed once it has played and its last particle died.
  bool destroyWhenDone = false;
};

struct Particle {
  glm::vec3 position{0.0F};  // in the simulation space
  glm::vec3 velocity{0.0F};
  Color startColor = kWhite;
  Color color = kWhite;
  float startSize = 0.1F;
  float size = 0.1F;
  float rotation = 0.0F;
  float angularVelocity = 0.0F;
  float startLifetime = 1.0F;
  float remainingLifetime = 1.0F;
};

class ParticleEmitter {
 public:
  explicit ParticleEmitter(ParticleSettings settings = {}, std::uint32_t seed = 1);

  [[nodiscard]] ParticleSettings& settings() { return settings_; }
  [[nodiscard]] const ParticleSettings& settings() const { return settings_; }
  void Reseed(std::uint32_t seed) { random_.seed(seed); }

  // Starts (or restarts) emission from the loop's start; live particles carry on.
  void Play();
  // Stops emission; live particles finish their lives unless clear is set.
  void Stop(bool clear = false);
  void Clear() { particles_.clear(); }
  // Emits count particles at once, playing or not.
  void Emit(int count, const glm::mat4& emitterToWorld);
  // Advances by dt seconds with the emitter's current pose.
  void Simulate(float dt, const glm::mat4& emitterToWorld);

  [[nodiscard]] bool isEmitting() const { return emitting_; }
  // Emitting, or particles still alive.
  [[nodiscard]] bool isPlaying() const { return emitting_ || !particles_.empty(); }
  [[nodiscard]] std::span<const Particle> particles() const { return particles_; }
  // Copies up to out.size() live particles into out; returns how many.
  std::size_t GetParticles(std::span<Particle> out) const;

 private:
  void EmitOne(const glm::mat4& emitterToWorld);
  [[nodiscard]] float Pick(const FloatRange& range);
  [[nodiscard]] glm::vec3 RandomUnitVector();
  void EmitForInterval(float from, float to, const glm::mat4& emitterToWorld);
  void Age(float dt);

  ParticleSettings settings_;
  std::minstd_rand random_;
  std::vector<Particle> particles_;
  bool emitting_ = false;
  float loopTime_ = 0.0F;
  float emitDebt_ = 0.0F;
};

}  // namespace engine
