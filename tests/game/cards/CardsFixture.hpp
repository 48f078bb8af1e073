#pragma once
// The scene "Game" with its card deck, on a wall clock the test moves by hand.
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/FileIO.hpp"
#include "engine/platform/WallClock.hpp"
#include "game/cards/AchievementGenerator.hpp"
#include "game/cards/AchievementItem.hpp"
#include "game/cards/AchievementListener.hpp"
#include "game/cards/AchievementManager.hpp"
#include "game/gameplay/GameSceneFixture.hpp"
#include "game/scenes/screens/HouseServices.hpp"
#include "game/services/GoogleAdsManager.hpp"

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

  // The house-ad provider's settings: fill, latency, the reward's countdown.
  [[nodiscard]] sdk::ads::HouseAdSettings& Ads() const { return game::scenes::HouseAdsFor(*world_).settings(); }
  [[nodiscard]] static bool AdOnScreen() { return std::string(game::GoogleAdsManager::instance->adOnScreen()) != "none"; }
  // Closes the ad on screen as the player would (its close button, or the back key before the
  // reward); false when there is none to close.
  [[nodiscard]] bool CloseAd() const { return game::scenes::HouseAdsFor(*world_).CloseAdOnScreen().empty(); }
  // How many analytics events of that name the event log holds.
  [[nodiscard]] int EventCount(const std::string& name) const {
    const auto log = engine::platform::ReadWholeFile(dir_.path() / "analytics.jsonl");
    if (!log) return 0;
    int count = 0;
    for (std::size_t at = log->find("\"" + name + "\""); at != std::string::npos; at = log->find("\"" + name + "\"", at + 1)) ++count;
    return count;
  }

  void AdvanceClock(double seconds) { wallClockNow += static_cast<engine::platform::Ticks>(seconds * static_cast<double>(kSecond)); }

  // A saved card with these terms.
  static game::SavedAchievements Record(std::int32_t target, game::GoalType type = game::GoalType::Normal, game::GameModes mode = game::GameModes::Challenge,
                                        const std::string& ball = "Hardwood Classic", game::HazardTypes hazard = game::HazardTypes::None,
                                        std::int32_t reward = 0) {
    return {"Saved card of " + std::to_string(target), target, type, mode, ball, hazard, reward != 0 ? reward : target, false};
  }
};

}  // namespace testsupport
