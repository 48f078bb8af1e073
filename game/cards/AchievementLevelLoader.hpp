#pragma once
// Starts a challenge card's level: checks that the card's ball is owned, equips it, marks the card as
// the one being played, speaks its target and starts the level in the card's mode.
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Sequence.hpp"

namespace game {

class AchievementItem;
class AchievementListener;
class AchievementManager;
class BallListScroller;
class MainMenu;

class AchievementLevelLoader : public engine::Component {
 public:
  static constexpr const char* kStartSequence = "StartGameAfterInstructions";

  engine::Ref<MainMenu> menuManager;
  engine::Ref<AchievementListener> achievementListener;
  engine::Ref<AchievementManager> achievementManager;
  engine::Ref<BallListScroller> ballListScroller;

  void LoadAchievementLevel(AchievementItem& achievementItem);
  void StartGameAfterInstructions(AchievementItem& achievementItem);
  // The same start for a card accepted from its offer, whose page has just shown its target: the
  // prompts are asked for at once and the level starts as the last one unfolds, with no empty court.
  void StartGameFromOffer(AchievementItem& achievementItem);

 private:
  // By the shop's entries when the scene has the shop, else by the save record as the shop reads it.
  [[nodiscard]] bool IsBallOwned(const std::string& ballName) const;
  // Without a lead the level waits for the banner to reach the last prompt instead of a fixed time.
  engine::Sequence StartAfterInstructions(engine::Ref<AchievementItem> card, float leadSeconds);
};

}  // namespace game
