#pragma once
// The coin counter's sparkle when the balance grows (the bonus coin, a reward once its coins land).
// It follows the balance itself; the stat panel only writes the number.
#include <cstdint>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/render/ParticleSystem.hpp"

namespace game {

class CoinCounterSparkle : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> sparkle;
  // The reward's coins on their way to the counter; the sparkle waits for them to land.
  engine::Ref<engine::ParticleSystem> incomingFlight;

 protected:
  void OnEnable() override;
  void Start() override;

 private:
  void OnCoinBalance(std::int32_t totalCoinsValue);
  engine::Sequence SparkleWhenCoinsLand();
  std::int32_t shownBalance_ = 0;
};

}  // namespace game
