/*
 * Fills in the settings of the play field's particle effects, reading the colours from the theme
 * at each call and leaving fields not named here at the engine's defaults. The tap, the coin's
 * burst and the goal each throw one burst at time 0 with no steady rate, while the coin's sparkle
 * is a steady trickle. Each particle limit lies above what its effect emits.
 */
#include "game/scenes/look/ParticlePresets.hpp"

#include <algorithm>
#include <array>

#include "game/ui/Theme.hpp"

namespace game::scenes {

engine::ParticleSettings TapEffectSettings() {
  engine::ParticleSettings tap;
  // The tap's object is made at the moment of the hit, so it plays as soon as it exists.
  tap.playOnAwake = true;
  tap.looping = false;
  tap.duration = 0.5F;
  tap.rateOverTime = 0.0F;
  tap.bursts = {{0.0F, 14}};
  tap.startLifetime = {0.25F, 0.45F};
  tap.startSpeed = {2.5F, 5.0F};
  tap.startSize = {0.12F, 0.24F};
  tap.shape = engine::EmitterShape::Sphere;
  tap.shapeRadius = 0.05F;
  tap.drag = 4.0F;
  tap.sizeAtDeath = 0.2F;
  tap.look = engine::ParticleLook::Star;
  tap.blend = engine::BlendMode::Additive;
  tap.startColor = Theme::Game().field.tapSpark;
  tap.colorOverLifetime = {{{0.0F, engine::kWhite}, {1.0F, Theme::Game().field.tapEmber}}};
  tap.maxParticles = 32;
  tap.destroyWhenDone = true;
  return tap;
}

engine::ParticleSettings CoinSparkleSettings(float radius) {
  const engine::Color faded = Theme::Game().field.fadedWhite;
  engine::ParticleSettings sparkle;
  // Five stars a second living at most 0.9 seconds leave about five alive at once, well under the
  // limit of 16.
  sparkle.rateOverTime = 5.0F;
  sparkle.startLifetime = {0.5F, 0.9F};
  sparkle.startSpeed = {0.1F, 0.3F};
  // Sizes and spread scale with the coin: a radius of 0.35 gives stars from about 0.09 to 0.16,
  // born within 0.315 of the centre.
  sparkle.startSize = {radius * 0.25F, radius * 0.45F};
  sparkle.shape = engine::EmitterShape::Sphere;
  sparkle.shapeRadius = radius * 0.9F;
  sparkle.look = engine::ParticleLook::Star;
  sparkle.blend = engine::BlendMode::Additive;
  sparkle.startColor = Theme::Game().field.coinSparkle;
  // Each star fades in over the first 30% of its life and out over the rest, so none pops into
  // view.
  sparkle.colorOverLifetime = {{{0.0F, faded}, {0.3F, engine::kWhite}, {1.0F, faded}}};
  sparkle.maxParticles = 16;
  return sparkle;
}

engine::ParticleSettings CoinBurstSettings() {
  engine::ParticleSettings burst;
  // The system is built along with the coin, long before it is collected, so it must wait to be
  // played.
  burst.playOnAwake = false;
  burst.looping = false;
  burst.duration = 0.6F;
  burst.rateOverTime = 0.0F;
  burst.bursts = {{0.0F, 18}};
  burst.startLifetime = {0.35F, 0.6F};
  burst.startSpeed = {2.0F, 4.0F};
  burst.startSize = {0.14F, 0.26F};
  burst.drag = 3.0F;
  burst.sizeAtDeath = 0.3F;
  burst.look = engine::ParticleLook::Star;
  burst.blend = engine::BlendMode::Additive;
  burst.startColor = Theme::Game().field.coinBurst;
  burst.maxParticles = 24;
  return burst;
}

engine::ParticleSettings GoalEffectSettings(int variant) {
  const FieldPalette& field = Theme::Game().field;
  const std::array<engine::Color, 3> confetti{field.confettiOrange, field.confettiBlue, field.confettiGold};
  engine::ParticleSettings goal;
  goal.playOnAwake = false;
  goal.looping = false;
  goal.duration = 1.5F;
  goal.rateOverTime = 0.0F;
  goal.bursts = {{0.0F, 36}};
  goal.startLifetime = {0.9F, 1.5F};
  goal.startSpeed = {4.0F, 8.0F};
  goal.startSize = {0.12F, 0.22F};
  // 6.28 radians is about a full turn, so pieces start at any angle, and the signed range below
  // spins them either way.
  goal.startRotation = {0.0F, 6.28F};
  goal.angularVelocity = {-9.0F, 9.0F};
  goal.shape = engine::EmitterShape::Cone;
  goal.coneDirection = {0.0F, 1.0F, 0.0F};
  goal.coneAngleDegrees = 40.0F;
  goal.gravity = {0.0F, -9.0F, 0.0F};
  goal.drag = 1.2F;
  goal.look = variant == 2 ? engine::ParticleLook::Star : engine::ParticleLook::Square;
  // Clamping keeps the index inside the three colours: -1 takes the first and 5 the last.
  goal.startColor = confetti[static_cast<std::size_t>(std::clamp(variant, 0, 2))];
  goal.colorOverLifetime = {{{0.0F, engine::kWhite}, {0.75F, engine::kWhite}, {1.0F, field.fadedWhite}}};
  goal.maxParticles = 48;
  return goal;
}

}  // namespace game::scenes
