#pragma once
// The one place that sends analytics events: it hears a ball purchase and the tutorial's end, and
// offers one operation per event to the rest of the game. Event and parameter names are what the
// analytics back end receives.
#include <cstdint>
#include <string>

#include "engine/core/Component.hpp"
#include "sdk/analytics/Analytics.hpp"

namespace game {

class FirebaseLogEvent : public engine::Component {
 public:
  static FirebaseLogEvent* instance;

  // The analytics SDK in place (the event log on a desktop), set by the scene.
  sdk::analytics::Analytics* analytics = nullptr;

  void NewBallPurchased(const std::string& ballName, std::int32_t remainningCoins);
  void TutorialCompleted();
  void PlayerLevelProgressed();
  void AchievementRewardCollected();
  void AchievementDeleted();
  void AchievementTimeSkipped();
  void MultiplayerButtonPressed();
  void MultiplayerSessionStarted();

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Send(const std::string& name);
};

}  // namespace game
