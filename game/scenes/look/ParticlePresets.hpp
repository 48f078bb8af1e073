#pragma once
// The play field's particle effects as settings: the tap's burst, the coin's sparkle and burst, the
// goal's confetti.
#include "engine/render/ParticleEmitter.hpp"

namespace game::scenes {

// The burst at the struck side of the ball on a tap; a one-shot that removes its object when done.
[[nodiscard]] engine::ParticleSettings TapEffectSettings();
// The stars twinkling round a coin of that radius while it shows.
[[nodiscard]] engine::ParticleSettings CoinSparkleSettings(float radius);
// The coin's golden burst when the ball collects it.
[[nodiscard]] engine::ParticleSettings CoinBurstSettings();
// The goal's confetti; variants 0, 1, 2 differ in colour and shape so several can play together.
[[nodiscard]] engine::ParticleSettings GoalEffectSettings(int variant);

}  // namespace game::scenes
