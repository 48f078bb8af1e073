/*
 * Runs a pool of particles on the CPU. Simulate first ages, moves and removes the living ones,
 * then walks the emission timeline and adds new ones through Emit and EmitOne, so a newborn is
 * first aged on the next call. Play and Stop switch emission; living particles carry on unless
 * Stop is told to clear them. The emitter's transform matters only at birth, and only in world
 * space.
 */
#include "engine/render/ParticleEmitter.hpp"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/trigonometric.hpp>

namespace engine {

Color Gradient::Evaluate(float t) const {
  if (keys.empty()) return kWhite;
  if (t <= keys.front().time) return keys.front().color;
  // Keys must be in ascending time, as the first one at or after t closes the segment. With keys
  // at 0.2 and 0.6, t = 0.3 mixes a quarter of the way.
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const GradientKey& a = keys[i - 1];
    const GradientKey& b = keys[i];
    if (t > b.time) continue;
    const float span = b.time - a.time;
    return span <= 0.0F ? b.color : glm::mix(a.color, b.color, (t - a.time) / span);
  }
  return keys.back().color;
}

ParticleEmitter::ParticleEmitter(ParticleSettings settings, std::uint32_t seed)
    : settings_(std::move(settings)), random_(seed == 0 ? 1 : seed) {
  particles_.reserve(static_cast<std::size_t>(std::max(settings_.maxParticles, 0)));
}

void ParticleEmitter::Play() {
  emitting_ = true;
  loopTime_ = 0.0F;
  emitDebt_ = 0.0F;
}

void ParticleEmitter::Stop(bool clear) {
  emitting_ = false;
  if (clear) particles_.clear();
}

void ParticleEmitter::Emit(int count, const glm::mat4& emitterToWorld) {
  for (int i = 0; i < count; ++i) EmitOne(emitterToWorld);
}

void ParticleEmitter::Simulate(float dt, const glm::mat4& emitterToWorld) {
  if (dt <= 0.0F) return;
  Age(dt);
  if (!emitting_) return;
  const float duration = std::max(settings_.duration, 1e-3F);
  float from = loopTime_;
  float remaining = dt;
  // A long frame can cross several loops; each loop's bursts fire once.
  while (remaining > 0.0F && emitting_) {
    // With a duration of 1, a looping emitter at 0.9 given 0.3 s covers 0.9 to 1, then 0 to 0.2,
    // and resumes from 0.2.
    const float to = std::min(from + remaining, duration);
    EmitForInterval(from, to, emitterToWorld);
    remaining -= to - from;
    from = to;
    if (from < duration) break;
    if (!settings_.looping) {
      emitting_ = false;
      break;
    }
    from = 0.0F;
  }
  loopTime_ = from;
}

std::size_t ParticleEmitter::GetParticles(std::span<Particle> out) const {
  const std::size_t count = std::min(out.size(), particles_.size());
  std::copy_n(particles_.begin(), count, out.begin());
  return count;
}

void ParticleEmitter::EmitForInterval(float from, float to, const glm::mat4& emitterToWorld) {
  for (const ParticleBurst& burst : settings_.bursts) {
    // The end is excluded, so a burst on the boundary between two frames fires once, in the later
    // one; a burst timed at or past the duration never fires.
    if (burst.time >= from && burst.time < to) Emit(burst.count, emitterToWorld);
  }
  // The fraction carries over: 50 a second at 0.016 s adds 0.8, so the first frame emits none and
  // the second emits one and keeps 0.6.
  emitDebt_ += settings_.rateOverTime * (to - from);
  const auto due = static_cast<int>(std::floor(emitDebt_));
  emitDebt_ -= static_cast<float>(due);
  Emit(due, emitterToWorld);
}

void ParticleEmitter::Age(float dt) {
  // The floor at 0 makes strong drag over a long frame halt a particle, not reverse it.
  const float keep = std::max(0.0F, 1.0F - settings_.drag * dt);
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.remainingLifetime -= dt;
    if (p.remainingLifetime <= 0.0F) {
      // The last particle fills the gap and i stays put, so it is aged in this pass too. The
      // pool's order is not kept.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity = (p.velocity + settings_.gravity * dt) * keep;
    p.position += p.velocity * dt;
    p.rotation += p.angularVelocity * dt;
    const float age = 1.0F - p.remainingLifetime / p.startLifetime;
    if (settings_.attract) {
      // The pull grows with age; capping the share at 1 stops it from overshooting the target.
      p.position += (settings_.attractTarget - p.position) * std::clamp(settings_.attractStrength * age * dt, 0.0F, 1.0F);
    }
    p.color = p.startColor * settings_.colorOverLifetime.Evaluate(age);
    p.size = p.startSize * glm::mix(1.0F, settings_.sizeAtDeath, age);
    ++i;
  }
}

void ParticleEmitter::EmitOne(const glm::mat4& emitterToWorld) {
  // A full pool drops the particle for good, as the emission debt has already been reduced.
  if (particles_.size() >= static_cast<std::size_t>(std::max(settings_.maxParticles, 0))) return;
  glm::vec3 direction{0.0F, 1.0F, 0.0F};
  glm::vec3 position{0.0F};
  switch (settings_.shape) {
    case EmitterShape::Point:
      direction = RandomUnitVector();
      break;
    case EmitterShape::Sphere:
      direction = RandomUnitVector();
      // The cube root fills the volume evenly: a draw of 0.125 lands at half the radius, which
      // encloses an eighth of the sphere.
      position = direction * settings_.shapeRadius * std::cbrt(Pick({0.0F, 1.0F}));
      break;
    case EmitterShape::Cone: {
      const glm::vec3 axis = glm::length(settings_.coneDirection) > 0.0F ? glm::normalize(settings_.coneDirection)
                                                                         : glm::vec3(0.0F, 1.0F, 0.0F);
      // A helper nearly parallel to the axis would make the cross product vanish, so a
      // near-vertical axis uses x instead.
      const glm::vec3 helper = std::abs(axis.y) < 0.99F ? glm::vec3(0.0F, 1.0F, 0.0F) : glm::vec3(1.0F, 0.0F, 0.0F);
      const glm::vec3 side = glm::normalize(glm::cross(axis, helper));
      const glm::vec3 other = glm::cross(axis, side);
      const float cosAngle = std::cos(glm::radians(std::clamp(settings_.coneAngleDegrees, 0.0F, 180.0F)));
      // Drawing the cosine, not the angle, spreads directions evenly over the cap instead of
      // crowding them at the axis.
      const float cosTheta = Pick({cosAngle, 1.0F});
      const float sinTheta = std::sqrt(std::max(0.0F, 1.0F - cosTheta * cosTheta));
      const float phi = Pick({0.0F, glm::two_pi<float>()});
      direction = axis * cosTheta + (side * std::cos(phi) + other * std::sin(phi)) * sinTheta;
      position = RandomUnitVector() * settings_.shapeRadius * std::cbrt(Pick({0.0F, 1.0F}));
      break;
    }
  }
  Particle p;
  const float speed = Pick(settings_.startSpeed);
  if (settings_.space == SimulationSpace::World) {
    position = glm::vec3(emitterToWorld * glm::vec4(position, 1.0F));
    // A w of 0 leaves out the translation, and normalizing keeps the emitter's scale from changing
    // the speed.
    const glm::vec3 turned = glm::vec3(emitterToWorld * glm::vec4(direction, 0.0F));
    direction = glm::length(turned) > 0.0F ? glm::normalize(turned) : direction;
  }
  p.position = position;
  p.velocity = direction * speed;
  // The minimum keeps the age division in Age valid.
  p.startLifetime = std::max(Pick(settings_.startLifetime), 1e-3F);
  p.remainingLifetime = p.startLifetime;
  p.startSize = Pick(settings_.startSize);
  p.size = p.startSize;
  p.rotation = Pick(settings_.startRotation);
  p.angularVelocity = Pick(settings_.angularVelocity);
  p.startColor = settings_.startColor;
  p.color = p.startColor * settings_.colorOverLifetime.Evaluate(0.0F);
  particles_.push_back(p);
}

float ParticleEmitter::Pick(const FloatRange& range) {
  if (range.max <= range.min) return range.min;
  return std::uniform_real_distribution<float>(range.min, range.max)(random_);
}

glm::vec3 ParticleEmitter::RandomUnitVector() {
  // Equal slices of height cover equal areas of a sphere, so a uniform z gives uniform directions.
  const float z = Pick({-1.0F, 1.0F});
  const float phi = Pick({0.0F, glm::two_pi<float>()});
  const float r = std::sqrt(std::max(0.0F, 1.0F - z * z));
  return {r * std::cos(phi), r * std::sin(phi), z};
}

}  // namespace engine
