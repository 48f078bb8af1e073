/*
 * Turns happenings in the game into analytics events. OnEnable ties three broadcasts to methods
 * here; the achievement and multiplayer methods have no binding and need a direct call. Events
 * without a parameter go through Send, the two with one call the SDK themselves, and with no SDK
 * set nothing is sent.
 */
#include "game/ads/FirebaseLogEvent.hpp"

#include "game/core/GameManager.hpp"
#include "game/gameplay/TutorialManager.hpp"
#include "game/shop/BallListScroller.hpp"

namespace game {

FirebaseLogEvent* FirebaseLogEvent::instance = nullptr;

void FirebaseLogEvent::Awake() {
  // The first component to wake keeps the slot, and OnDestroy empties it only for that holder.
  if (instance == nullptr) instance = this;
}

void FirebaseLogEvent::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void FirebaseLogEvent::OnEnable() {
  Bind(BallListScroller::NewBallPurchasedBroadcast, [this](const std::string& ballName, std::int32_t coins) { NewBallPurchased(ballName, coins); });
  Bind(TutorialManager::TutorialCompletedBroadcast, [this] { TutorialCompleted(); });
  Bind(GameManager::PlayerLevelUpBroadcast, [this](std::int32_t level) {
    // Reaching level 1 is not reported. The level raised serves only for this test;
    // PlayerLevelProgressed reads its own from GameManager.
    if (level > 1) PlayerLevelProgressed();
  });
}

void FirebaseLogEvent::Send(const std::string& name) {
  if (analytics != nullptr) analytics->LogEvent(name);
}

void FirebaseLogEvent::NewBallPurchased(const std::string& ballName, std::int32_t /*remainningCoins*/) {
  std::string joined = ballName;
  // Only spaces go: "Fire Ball" is sent as "FireBall".
  std::erase(joined, ' ');
  if (analytics != nullptr) analytics->LogEvent("NewBallPurchased", "PurchasedBallName", joined);
}

void FirebaseLogEvent::TutorialCompleted() { Send("TutorialCompleted"); }

void FirebaseLogEvent::PlayerLevelProgressed() {
  // Without a GameManager the event still goes out, with level 0.
  const std::int32_t level = GameManager::instance != nullptr ? GameManager::instance->playerLevel : 0;
  if (analytics != nullptr) analytics->LogEvent("PlayerLevelProgressed", "LevelNumber", static_cast<std::int64_t>(level));
}

void FirebaseLogEvent::AchievementRewardCollected() { Send("Achievement_RewardCollected"); }

void FirebaseLogEvent::AchievementDeleted() { Send("Achievement_Deleted"); }

void FirebaseLogEvent::AchievementTimeSkipped() { Send("Achievement_TimeSkipped"); }

void FirebaseLogEvent::MultiplayerButtonPressed() { Send("MultiplayerButtonPressed"); }

void FirebaseLogEvent::MultiplayerSessionStarted() { Send("MultiplayerSessionStarted"); }

}  // namespace game
