/*
 * Plays through a first start of the game and checks what the tutorial shows, what it saves and
 * what follows it. Commands go one at a time to a headless child process, and game time is moved
 * on with step and advance. Each advance carries the tutorial to its next stage, so changing one
 * duration shifts the checks that come after it. One test follows the tutorial to its first goal,
 * the other goes on to the mode chosen beforehand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ChildProcess.hpp"
#include "support/TempDir.hpp"
#include "support/SaveFileText.hpp"

namespace {

using Json = nlohmann::ordered_json;

// A first start of the headless game on an empty data folder, driven through the console.
class TutorialConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    // The seed is fixed, as the tests expect a set number of goals from autoplay.
    game_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{SWISHVALE_BINARY, "--headless", "--console", "--seed", "7", "--data-dir", dir_.path().string()});
    ASSERT_TRUE(game_->Started());
    ASSERT_EQ(Ask("step 120")["ok"], true) << "past the splash into the scene 'Game'";
    ASSERT_EQ(Ask("press closePrivacyButton")["ok"], true) << "a first start shows the privacy form first";
  }
  void TearDown() override {
    Ask("quit");
    game_->Wait();
  }
  Json Ask(const std::string& command) {
    const auto line = game_->Ask(command);
    return line ? Json::parse(*line) : Json{{"error", "no answer to " + command}};
  }
  Json Tutorial() { return Ask("state")["TutorialManager"]; }
  // Every text the banner has shown or still has queued, in order.
  std::vector<std::string> Prompts() {
    // Texts already shown come first and those still waiting follow, so a test can check the order
    // without waiting for the banner to get through them.
    const Json prompts = Ask("state")["CheerPrompts"];
    std::vector<std::string> all = prompts["shownPrompts"].get<std::vector<std::string>>();
    for (const auto& queued : prompts["cheerPromptsStack"]) all.push_back(queued.get<std::string>());
    return all;
  }
  // Twenty steps follow each tap, so two taps do not fall into one frame. A failed ASSERT only
  // leaves this helper; the test that called it goes on.
  void Taps(int count, int x) {
    for (int i = 0; i < count; ++i) {
      ASSERT_EQ(Ask("tap " + std::to_string(x) + " 480")["ok"], true);
      Ask("step 20");
    }
  }
  [[nodiscard]] Json SavedFile() const {
    return Json::parse(testsupport::ReadSaveText(dir_.path() / "Swishvale_PlayerData.json"));
  }

  // Declared before the game, so the folder outlives the process that uses it.
  testsupport::TempDir dir_;
  std::unique_ptr<testsupport::ChildProcess> game_;
};

TEST_F(TutorialConsole, AFirstStartIsTaughtBothSidesAndEndsAtTheFirstGoal) {
  Json tutorial = Tutorial();
  EXPECT_EQ(tutorial["isTutorialCompleted"], false);
  EXPECT_EQ(tutorial["tutorialObjShown"], true);

  ASSERT_EQ(Ask("mode Practice")["ok"], true);
  Ask("advance 0.6");
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"Tutorial Initiated"}));
  EXPECT_EQ(Ask("state")["HoopManager"]["hoopShown"], false) << "the hoop waits for the tutorial";
  EXPECT_EQ(Tutorial()["stepLine"], "") << "no words before a side is lit";

  Taps(1, 100);  // while the highlights fill: not one of the three
  Ask("advance 1.8");
  tutorial = Tutorial();
  EXPECT_EQ(tutorial["dashedLine"], 1.0);
  EXPECT_EQ(tutorial["leftPanel"], 1.0);
  EXPECT_EQ(tutorial["userTap"], 0);
  EXPECT_EQ(tutorial["stepLine"], "Tap a side to kick the ball");

  Taps(2, 100);
  EXPECT_EQ(Tutorial()["userTap"], 2);
  EXPECT_EQ(Tutorial()["rightPanel"], 0.0) << "the left side waits for its third tap";
  // This third tap completes the left side although it lands on the right half, and the count goes
  // back to 0 for the right side.
  Taps(1, 440);  // either half counts
  Ask("advance 0.6");
  tutorial = Tutorial();
  EXPECT_EQ(tutorial["leftPanel"], 0.0);
  EXPECT_EQ(tutorial["rightPanel"], 1.0);
  EXPECT_EQ(tutorial["userTap"], 0);

  Taps(3, 440);
  Ask("advance 1.2");
  tutorial = Tutorial();
  EXPECT_EQ(tutorial["rightPanel"], 0.0);
  EXPECT_EQ(tutorial["dashedLine"], 0.0);
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"Tutorial Initiated", "Reach for the hoop"}));
  EXPECT_EQ(tutorial["enableHoop"], false);
  // The hoop is held back for a while after its prompt: it was not yet allowed 1.2 seconds after
  // the last tap, but is after 2.1 more.
  Ask("advance 2.1");
  EXPECT_EQ(Tutorial()["enableHoop"], true);
  EXPECT_EQ(Tutorial()["stepLine"], "Now drop it through the hoop");
  Ask("advance 1.5");
  EXPECT_EQ(Ask("state")["HoopManager"]["hoopShown"], true) << "the hoop appears once the tutorial lets it";
  // The save already exists and still has the tutorial open, so the true read from it after the
  // goal, with the game still running, must have been written in between.
  EXPECT_EQ(SavedFile()["isTutorialComplete"], false);

  const Json played = Ask("autoplay 120");
  ASSERT_EQ(played["goals"], 1) << played.dump();
  EXPECT_EQ(Tutorial()["isTutorialCompleted"], true);
  EXPECT_EQ(Tutorial()["stepLine"], "") << "the goal ends the words";
  EXPECT_EQ(SavedFile()["isTutorialComplete"], true) << "saved at the goal itself";
  Ask("advance 0.6");
  EXPECT_EQ(Prompts().back(), "Tutorial Completed");
  // With the 0.6 before it this makes 2.4 seconds since the goal, just short of the 2.5 the
  // overlay stays; the 0.5 that follows takes it to 2.9.
  Ask("advance 1.8");
  EXPECT_EQ(Tutorial()["tutorialObjShown"], true) << "the overlay goes 2.5 s after the goal";
  Ask("advance 0.5");
  EXPECT_EQ(Tutorial()["tutorialObjShown"], false);
  EXPECT_EQ(Ask("state")["HoopManager"]["hoopShown"], false) << "the hoop hides when the tutorial ends";
}

// The mode chosen before the tutorial follows it with a card's offer, while the tutorial's Practice
// level still runs behind it: Escape there refuses the offer, and resumes nothing, as nothing was
// paused.
TEST_F(TutorialConsole, EscapeOnTheCardOfferedAsTheTutorialEndsRefusesItAndStartsTheChosenMode) {
  ASSERT_EQ(Ask("press singlePlayerButton")["ok"], true);
  Ask("advance 0.5");
  ASSERT_EQ(Ask("press challengeButton")["ok"], true);
  Ask("advance 2.5");
  Taps(3, 100);
  Ask("advance 0.6");
  Taps(3, 440);
  Ask("advance 4");
  ASSERT_EQ(Ask("autoplay 120")["goals"], 1);
  Json panel;
  // panel is null at first, so the comparisons fail and the state is asked at least once. Up to 20
  // waits of 0.5 allow 10 seconds in all, and the ASSERT below reports a card that did not come.
  // Both the page and the active flag are needed to end the wait early.
  for (int wait = 0; wait < 20 && !(panel["page"] == "newChallenge" && panel["isGameStatPanelActive"] == true); ++wait) {
    Ask("advance 0.5");
    panel = Ask("state")["GameStatUIController"];
  }
  ASSERT_EQ(panel["page"], "newChallenge") << "the deck holds an open Challenge card for the first ball";
  ASSERT_EQ(Ask("state")["GameManager"]["isGameOver"], false) << "the tutorial's level runs behind the offer";
  EXPECT_EQ(Ask("state")["ScoreManager"]["scoreLabel"].get<std::string>(), "") << "the tutorial's goal leaves no score behind the offer";
  EXPECT_EQ(Ask("state")["LabelBacking"]["pillShown"], false) << "nor an empty pill where the score was";

  // The app sent to the background pauses a level, but this panel holds no level to pause or resume.
  Ask("focus lost");
  Ask("focus gained");
  Ask("advance 1.5");
  panel = Ask("state")["GameStatUIController"];
  EXPECT_EQ(panel["page"], "newChallenge") << "the offer stays";
  EXPECT_EQ(panel["header"], "<size=100>Beat this!!");

  Ask("key Escape");
  Ask("advance 1.5");
  Json state = Ask("state");
  // This header would mean that Escape was taken as leaving a pause, when it should only have
  // refused the card.
  EXPECT_NE(state["GameStatUIController"]["header"], "<size=100>Game resumed");
  EXPECT_EQ(state["GameManager"]["isGamePaused"], false);
  const std::vector<std::string> prompts = Prompts();
  EXPECT_NE(std::find(prompts.begin(), prompts.end(), "Challenge denied"), prompts.end());
  Ask("advance 2.5");
  state = Ask("state");
  EXPECT_EQ(state["GameManager"]["isGameOver"], false);
  EXPECT_EQ(state["GameManager"]["gameModes"], "Challenge");
  // A full count of 10 shows that none of the tutorial's taps were taken from this level.
  EXPECT_EQ(state["GameModeManager"]["tapCountLeft"], 10) << "a Challenge level of its own, counting taps";
  EXPECT_EQ(state["GameStatUIController"]["page"], "none");
  EXPECT_EQ(state["LabelBacking"]["pillShown"], true) << "the level's own score brings its pill back";
}

}  // namespace
