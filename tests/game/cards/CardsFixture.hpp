#pragma once
// The scene "Game" with its card deck, on a wall clock the test moves by hand.
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/WallClock.hpp"
#include "game/cards/AchievementGenerator.hpp"
#include "game/cards/AchievementItem.hpp"
#include "game/cards/AchievementListener.hpp"
#include "game/cards/AchievementManager.hpp"
#include "game/gameplay/GameSceneFixture.hpp"

namespace testsupport {

class CardsTest : public GameSceneTest {
 protected:
  static constexpr engine::platform::Ticks kSecond = engine::platform::kTicksPerSecond;
  static constexpr int kInterval = 900;

  static game::AchievementManager& Deck() { return *game::AchievementManager::Instance; }
  static game::AchievementGenerator& Generator() { return *Deck().achievenMentGenerator; }
  static game::AchievementListener& Listener() { return *Deck().achievementListener; }
  static std::vector<game::SavedAchievements>& Saved() { return game::SaveManager::instance->playerData.savedAchievements; }
  static game::AchievementItem& Card(std::size_t index) { return *Generator().achievementitems.at(index); }
  static std::size_t DeckSize() { return Generator().achievementitems.size(); }
  static std::string Countdown() { return Deck().countdownLabel->text; }
  static std::string RefillText() { return Deck().adButtonLabel->text; }

  void AdvanceClock(double seconds) { wallClockNow += static_cast<engine::platform::Ticks>(seconds * static_cast<double>(kSecond)); }

  // A saved card with these terms.
  static game::SavedAchievements Record(std::int32_t target, game::GoalType type = game::GoalType::Normal, game::GameModes mode = game::GameModes::Challenge,
                                        const std::string& ball = "Hardwood Classic", game::HazardTypes hazard = game::HazardTypes::None,
                                        std::int32_t reward = 0) {
    return {"Saved card of " + std::to_string(target), target, type, mode, ball, hazard, reward != 0 ? reward : target, false};
  }
};

}  // namespace testsupport
