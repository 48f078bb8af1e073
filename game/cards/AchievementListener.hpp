#pragma once
// Follows every level and decides when the card being played is met: counts goals and clean shots,
// in all and per hazard, shows the card's progress on the score label, and when the target is
// reached marks the card met, saves it and ends the level. It also takes a collected or discarded
// card out of the deck and the saved list.
#include <cstdint>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "game/base/GameTypes.hpp"

namespace game {

class AchievementGenerator;
class AchievementItem;
class AchievementSaveLoad;

class AchievementListener : public engine::Component {
 public:
  engine::Ref<AchievementGenerator> achievementGenerator;
  engine::Ref<AchievementSaveLoad> achievementSaveLoad;
  engine::Ref<AchievementItem> activeAchievement;
  GameModes gameMode = GameModes::Challenge;
  std::string activeBallName;
  std::int32_t totalGoals = 0;
  std::int32_t goalDuringWind = 0;
  std::int32_t goalDuringGravity = 0;
  std::int32_t goalDuringAsteroid = 0;
  std::int32_t totalCeanShots = 0;
  std::int32_t cleanShotDuringWind = 0;
  std::int32_t cleanShotDuringGravity = 0;
  std::int32_t cleanShotDuringAsteroid = 0;

  void ResetListener();
  void OnLevelContinued();
  void OnGoal(std::int32_t goalValue);
  void OnAchievementCollected();
  void AchievmentDiscarded();

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;

 private:
  void CheckMet(AchievementItem& card);
  // The counter a card's target is measured by, with the hazard now in force; none when a hazard card
  // plays without its hazard.
  [[nodiscard]] std::int32_t* CounterFor(const AchievementItem& card, HazardTypes inForce);
  void ShowProgress(const AchievementItem& card) const;
  void RemoveCollectedCard();
};

}  // namespace game
