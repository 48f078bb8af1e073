#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/WallClock.hpp"
#include "support/ChildProcess.hpp"
#include "support/TempDir.hpp"
#include "support/SaveFileText.hpp"

namespace {

using Json = nlohmann::ordered_json;

class CardsConsole : public ::testing::Test {
 protected:
  void Launch(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{SWISHVALE_BINARY, "--headless", "--console", "--data-dir", dir_.path().string(), "--seed", "5"};
    args.insert(args.end(), extra.begin(), extra.end());
    game_ = std::make_unique<testsupport::ChildProcess>(args);
    ASSERT_TRUE(game_->Started());
    ASSERT_EQ(Ask("step 240")["ok"], true);
  }
  void Quit() {
    Ask("quit");
    game_->Wait();
  }
  void TearDown() override {
    if (game_) Quit();
  }
  Json Ask(const std::string& command) {
    const auto line = game_->Ask(command);
    return line ? Json::parse(*line) : Json{{"error", "no answer to " + command}};
  }
  Json Deck() { return Ask("state")["AchievementManager"]; }

  testsupport::TempDir dir_;
  std::unique_ptr<testsupport::ChildProcess> game_;
};

TEST_F(CardsConsole, AFreshDeckIsShownHeldAndPlayedFromTheConsole) {
  Launch();
  ASSERT_EQ(Ask("press closePrivacyButton")["ok"], true) << "a first start shows the privacy form over the menu";
  Json deck = Deck();
  ASSERT_EQ(deck["deck"].size(), 10U);
  EXPECT_EQ(deck["countdownLabel"], "Next challenge in --:--");
  EXPECT_EQ(deck["adButtonLabel"], "Stack full");
  EXPECT_TRUE(Ask("state").contains("AchievementListener"));

  for (const char* bad : {"card", "card 0 play", "card 11 play", "card 1 dance", "card 1 claim", "card 1 hold -1", "cards shut", "clock x"}) {
    EXPECT_TRUE(Ask(bad).contains("error")) << bad;
  }
  EXPECT_EQ(Ask("cards open")["isPanelOpen"], true);
  const Json held = Ask("card 1 hold 1 keep");
  EXPECT_EQ(held["card"]["holdInstruction"], true);
  EXPECT_NEAR(held["card"]["holdFill"].get<double>(), 0.5, 0.02);
  EXPECT_EQ(Ask("card 1 lift")["card"]["isPointerDown"], false);

  const Json played = Ask("card 1 play");
  ASSERT_TRUE(played.contains("ok")) << played.dump();
  EXPECT_EQ(Ask("advance 3.2")["ok"], true);
  const Json state = Ask("state");
  EXPECT_EQ(state["GameManager"]["isGameOver"], false);
  EXPECT_EQ(state["GameManager"]["gameModes"], played["card"]["gameModes"]);
  EXPECT_EQ(state["ScoreManager"]["scoreLabel"], "0/" + std::to_string(played["card"]["goalTarget"].get<int>()));
  EXPECT_EQ(state["AchievementManager"]["isPanelOpen"], false);
}

TEST_F(CardsConsole, ClockOffsetAndTheClockCommandMoveTheRefillClock) {
  // Eight saved cards, the last one dealt just now.
  Json card = {{"desc", "Get 2 goals"}, {"goalTarget", 2}, {"goalType", 0}, {"gameMode", 0}, {"ballName", "Hardwood Classic"},
               {"hazardType", 0}, {"rewardValue", 2}, {"isUnlocked", false}};
  const Json save = {{"isTutorialComplete", true}, {"isAdConsentShown", true}, {"savedAchievements", Json::array({card, card, card, card, card, card, card, card})},
                     {"timeSinceLastAchievement", engine::platform::LocalTicksNow()}};
  testsupport::WriteSaveText(dir_.path() / "Swishvale_PlayerData.json", save.dump());
  Launch({"--clock-offset", "100"});
  Json deck = Deck();
  EXPECT_EQ(deck["deck"].size(), 8U) << "100 s away is less than an interval";
  EXPECT_EQ(deck["adButtonLabel"], "Refill [x2]");
  // 900 - 100 s left, less what the start took.
  const std::string countdown = deck["countdownLabel"];
  ASSERT_EQ(countdown.rfind("Next challenge in ", 0), 0U) << countdown;
  const int left = std::stoi(countdown.substr(18, 2)) * 60 + std::stoi(countdown.substr(21, 2));
  EXPECT_LE(left, 800);
  EXPECT_GE(left, 780);

  EXPECT_TRUE(Ask("clock 1000").contains("ok"));
  Ask("step 2");
  deck = Deck();
  EXPECT_EQ(deck["deck"].size(), 9U) << "the interval ran out on the moved clock";
  EXPECT_EQ(deck["adButtonLabel"], "Refill [x1]");

  EXPECT_TRUE(Ask("clock -86400").contains("ok"));
  Ask("step 2");
  EXPECT_EQ(Deck()["countdownLabel"], "Next challenge in 15:00") << "a clock set back a day waits one interval, no more";
}

}  // namespace
