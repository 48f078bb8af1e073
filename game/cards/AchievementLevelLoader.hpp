#pragma once
// Starts a challenge card's level: checks that the card's ball is owned, equips it, marks the card as
// the one being played, speaks its target and starts the level in the card's mode.
#include <functional>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Sequence.hpp"
#include "game/base/GameTypes.hpp"

namespace game {

class AchievementItem;
class AchievementListener;
class AchievementManager;
class BallListScroller;

class AchievementLevelLoader : public engine::Component {
 public:
  static constexpr const char* kStartSequence = "StartGameAfterInstructions";

  // The main menu's HideMenu() and StartGame(mode), which sit above the cards; the scene binds them.
  std::function<void()> hideMenu;
  std::function<void(GameModes)> startGame;
  engine::Ref<AchievementListener> achievementListener;
  engine::Ref<AchievementManager> achievementManager;
  engine::Ref<BallListScroller> ballListScroller;

  void LoadAchievementLevel(AchievementItem& achievementItem);
  void StartGameAfterInstructions(AchievementItem& achievementItem);

 private:
  // By the shop's entries when the scene has the shop, else by the save record as the shop reads it.
  [[nodiscard]] bool IsBallOwned(const std::string& ballName) const;
  engine::Sequence StartAfterInstructions(engine::Ref<AchievementItem> card);
};

}  // namespace game
