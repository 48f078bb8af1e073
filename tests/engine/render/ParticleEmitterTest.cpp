/*
 * Steps particle emitters by hand and checks how many particles live, how they age and where they
 * go. No world or renderer is involved: a test fills in the settings, calls Play and then Simulate
 * with a time step and the emitter's transform. Ranges are given equal ends wherever a result must
 * be exact, so random choice has no effect on it.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/ParticleEmitter.hpp"

namespace {

constexpr float kFrame = 1.0F / 60.0F;
const glm::mat4 kIdentity(1.0F);

// Settings for a single burst at time zero, with no steady emission. Emission ends after 0.5 s
// while each particle lives for 1 s, so the two endings can be told apart.
engine::ParticleSettings Burst(int count) {
  engine::ParticleSettings settings;
  settings.rateOverTime = 0.0F;
  settings.bursts = {{0.0F, count}};
  settings.looping = false;
  settings.duration = 0.5F;
  settings.startLifetime = {1.0F, 1.0F};
  return settings;
}

TEST(ParticleEmitter, BurstFiresOnceWithFullLifetimeAndEmissionEndsAfterTheDuration) {
  engine::ParticleEmitter emitter(Burst(12));
  emitter.Play();
  emitter.Simulate(kFrame, kIdentity);
  ASSERT_EQ(emitter.particles().size(), 12U);
  // Born this step: the whole lifetime left, which is how a newborn particle is recognised.
  for (const engine::Particle& p : emitter.particles()) EXPECT_FLOAT_EQ(p.remainingLifetime, p.startLifetime);
  // Now 41 steps or about 0.68 s have passed, which is beyond the duration but within the
  // lifetime. Emission has stopped, yet all twelve particles remain.
  for (int i = 0; i < 40; ++i) emitter.Simulate(kFrame, kIdentity);
  EXPECT_EQ(emitter.particles().size(), 12U) << "no second burst";
  EXPECT_FALSE(emitter.isEmitting());
  EXPECT_TRUE(emitter.isPlaying()) << "live particles keep it playing";
  // Now 71 steps or about 1.18 s have passed, so the particles have outlived their second and
  // playing must end by itself.
  for (int i = 0; i < 30; ++i) emitter.Simulate(kFrame, kIdentity);
  EXPECT_TRUE(emitter.particles().empty());
  EXPECT_FALSE(emitter.isPlaying());
}

TEST(ParticleEmitter, ContinuousRateAndLoopingBursts) {
  engine::ParticleSettings settings;
  settings.rateOverTime = 30.0F;
  settings.bursts = {{0.25F, 5}};
  settings.duration = 1.0F;
  settings.looping = true;
  // Ten seconds of life and a high cap mean that no particle is lost in the two simulated seconds,
  // so the count equals everything emitted.
  settings.startLifetime = {10.0F, 10.0F};
  settings.maxParticles = 1000;
  engine::ParticleEmitter emitter(settings);
  emitter.Play();
  for (int i = 0; i < 120; ++i) emitter.Simulate(kFrame, kIdentity);  // two loops
  // Two loops give 2 * 30 from the rate and 2 * 5 from the burst, 70 in all. One particle of slack
  // covers rounding at the loop edges.
  EXPECT_NEAR(static_cast<float>(emitter.particles().size()), 2.0F * 30.0F + 2.0F * 5.0F, 1.0F);
}

TEST(ParticleEmitter, CapsAtMaxParticles) {
  engine::ParticleSettings settings = Burst(50);
  settings.maxParticles = 20;
  engine::ParticleEmitter emitter(settings);
  emitter.Play();
  emitter.Simulate(kFrame, kIdentity);
  // The burst has already filled the emitter to its cap, so a direct request must add nothing
  // either.
  emitter.Emit(10, kIdentity);
  EXPECT_EQ(emitter.particles().size(), 20U);
  std::vector<engine::Particle> buffer(8);
  // The copy stops at the end of the caller's buffer and returns the number written, not the
  // number alive.
  EXPECT_EQ(emitter.GetParticles(buffer), 8U);
}

TEST(ParticleEmitter, ColourSizeAndMotionFollowTheSettings) {
  engine::ParticleSettings settings = Burst(1);
  settings.startSpeed = {0.0F, 0.0F};
  settings.startSize = {0.4F, 0.4F};
  settings.sizeAtDeath = 0.0F;
  settings.gravity = {0.0F, -10.0F, 0.0F};
  settings.colorOverLifetime = {{{0.0F, {1.0F, 0.0F, 0.0F, 1.0F}}, {1.0F, {0.0F, 0.0F, 1.0F, 0.0F}}}};
  const glm::mat4 at = glm::translate(glm::mat4(1.0F), glm::vec3(3.0F, 4.0F, 0.0F));
  // Without a spawn radius or start speed, the particle begins exactly at the emitter.
  settings.shapeRadius = 0.0F;
  engine::ParticleEmitter emitter(settings);
  emitter.Play();
  emitter.Simulate(kFrame, at);
  ASSERT_EQ(emitter.particles().size(), 1U);
  EXPECT_FLOAT_EQ(emitter.particles()[0].position.x, 3.0F) << "world-space particles start at the emitter";
  // A newborn particle has not aged yet, so this step takes it to exactly half of its 1 s life.
  // Colour lands halfway from red to blue, and size falls from 0.4 to 0.2.
  emitter.Simulate(0.5F, at);
  const engine::Particle& p = emitter.particles()[0];
  EXPECT_NEAR(p.color.r, 0.5F, 1e-3F);
  EXPECT_NEAR(p.color.b, 0.5F, 1e-3F);
  EXPECT_NEAR(p.color.a, 0.5F, 1e-3F);
  EXPECT_NEAR(p.size, 0.2F, 1e-4F);
  // Exact motion falls 1.25 in half a second, and updating the speed before the position gives
  // 2.5. The limit of 1 accepts both.
  EXPECT_LT(p.position.y, 4.0F - 1.0F) << "gravity pulled it down";
}

TEST(ParticleEmitter, AttractedParticlesReachTheTarget) {
  engine::ParticleSettings settings = Burst(10);
  settings.startLifetime = {1.0F, 1.0F};
  settings.attract = true;
  settings.attractTarget = {5.0F, -2.0F, 0.0F};
  settings.attractStrength = 12.0F;
  engine::ParticleEmitter emitter(settings);
  emitter.Play();
  // 57 steps are 0.95 s, just before the particles die, so they are checked near the end of their
  // journey of about 5.4 units.
  for (int i = 0; i < 57; ++i) emitter.Simulate(kFrame, kIdentity);
  // Without this, an empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(emitter.particles().empty());
  for (const engine::Particle& p : emitter.particles()) EXPECT_LT(glm::distance(p.position, settings.attractTarget), 0.5F);
}

}  // namespace
