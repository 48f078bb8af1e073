/*
 * Compares each announced coin balance with the last one seen and, when it has grown, plays the
 * sparkle once the incoming coins have stopped emitting.
 */
#include "game/ui/CoinCounterSparkle.hpp"

#include "game/core/GameManager.hpp"
#include "game/save/SaveManager.hpp"

namespace game {

void CoinCounterSparkle::OnEnable() {
  Bind(GameManager::CoinCollectedBroadcast, [this](std::int32_t total) { OnCoinBalance(total); });
}

void CoinCounterSparkle::Start() {
  // Starts from the saved balance, so that announcing it unchanged does not count as growth.
  if (SaveManager::instance != nullptr) shownBalance_ = SaveManager::instance->playerData.totalCoinsCollected;
}

void CoinCounterSparkle::OnCoinBalance(std::int32_t totalCoinsValue) {
  const bool grew = totalCoinsValue > shownBalance_;
  // Falls are recorded too: after 40 drops to 10, a rise to 15 sparkles.
  shownBalance_ = totalCoinsValue;
  if (grew && sparkle) StartSequence(SparkleWhenCoinsLand(), "CoinCounterSparkle");
}

engine::Sequence CoinCounterSparkle::SparkleWhenCoinsLand() {
  // A reward pays before its coins take off; the counter sparkles as they come in.
  co_await engine::NextFrame();
  engine::Until landed([this] {
    const engine::ParticleSystem* flight = incomingFlight.Get();
    return flight == nullptr || !flight->isEmitting();
  });
  co_await landed;
  if (auto* live = sparkle.Get()) live->Play();
}

}  // namespace game
