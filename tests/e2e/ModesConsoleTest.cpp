/*
 * Checks the game modes, the menu, the pause, the timers and the hazards of a single offline game
 * through its console. Each test starts from a freshly launched game, sends commands that move
 * game time by frames or seconds, and compares the JSON state that comes back. Tests that need a
 * player past the tutorial quit that game, write a save and launch again on the same directory.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ConsoleGameTest.hpp"
#include "support/ChildProcess.hpp"
#include "support/TempDir.hpp"
#include "support/SaveFileText.hpp"

namespace {

using Json = nlohmann::ordered_json;

class ModesConsole : public e2e::ConsoleGameTest {
 protected:
  // Launch runs again inside some tests; the directory stays the same, so a save written in
  // between is what the next game loads.
  void SetUp() override { Launch(); }
};

TEST_F(ModesConsole, ModeStartsALevelOfThatModeAndBadRequestsAreRefused) {
  // No name, a known name in the wrong case and an unknown name: mode names must match exactly.
  // The check after the loop shows that none of them started a level.
  for (const char* bad : {"mode", "mode challenge", "mode Arcade"}) EXPECT_TRUE(Ask(bad).contains("error")) << bad;
  EXPECT_EQ(Ask("state")["GameManager"]["isGameOver"], true);
  for (const char* mode : {"Practice", "TimeTrail", "Challenge"}) {
    EXPECT_EQ(Ask(std::string("mode ") + mode)["gameModes"], mode);
    const Json state = Ask("state");
    EXPECT_EQ(state["GameManager"]["gameModes"], mode);
    EXPECT_EQ(state["GameManager"]["isGameOver"], false);
    EXPECT_EQ(state["MenuManager"]["isMenuShowing"], false) << "a level started from the console puts the menu away";
  }
  Ask("load Game_Network");
  EXPECT_TRUE(Ask("mode Practice").contains("error")) << "levels of these modes belong to the scene 'Game'";
}

TEST_F(ModesConsole, TheMenuShowsAtBootAndItsButtonsStartALevel) {
  Json state = Ask("state");
  EXPECT_EQ(state["MenuManager"]["isMenuShowing"], true);
  EXPECT_EQ(state["GameManager"]["isGameOver"], true);
  EXPECT_TRUE(Ask("press challengeButton").contains("error")) << "the mode page is hidden behind the first page";
  ASSERT_EQ(Ask("press singlePlayerButton")["ok"], true);
  // Gives the menu a few frames to change from the first page to the mode page, whose buttons are
  // refused while it is hidden.
  Ask("step 20");
  ASSERT_EQ(Ask("press challengeButton")["ok"], true);
  state = Ask("state");
  EXPECT_EQ(state["MenuManager"]["isMenuShowing"], false);
  EXPECT_EQ(state["GameManager"]["isGameOver"], false) << "a new player's first choice starts the tutorial level at once";
  // The tutorial runs as a Practice level, while the mode the player chose is kept aside in
  // userInitiatedGameMode.
  EXPECT_EQ(state["GameManager"]["gameModes"], "Practice");
  EXPECT_EQ(state["TutorialManager"]["userInitiatedGameMode"], "Challenge");
}

TEST_F(ModesConsole, PauseStopsTheGameClockAndResumeRestartsIt) {
  Ask("mode Practice");
  const double before = Ask("state")["time"];
  EXPECT_EQ(Ask("pause")["isGamePaused"], true);
  Ask("advance 5");
  Json state = Ask("state");
  EXPECT_EQ(state["time"], before);
  EXPECT_EQ(state["timeScale"], 0.0);
  EXPECT_EQ(state["GameManager"]["isGamePaused"], true);
  Ask("resume");
  Ask("advance 1");
  state = Ask("state");
  // Only the second after the resume counts; the five paused seconds add nothing. The tolerance is
  // for the rounding of many small frame times.
  EXPECT_NEAR(state["time"].get<double>(), before + 1.0, 1e-3);
  EXPECT_EQ(state["GameManager"]["isGamePaused"], false);
}

TEST_F(ModesConsole, ATimeTrialRunsItsMinuteInGameTimeAndEndsAtZero) {
  Ask("mode TimeTrail");
  Json timer = Ask("state")["Timer"];
  EXPECT_EQ(timer["totalTime"], 60.0);
  EXPECT_EQ(timer["isCounting"], true);
  EXPECT_EQ(timer["timerText"], "01 : 00");

  Ask("advance 20");
  Ask("pause");
  const double left = Ask("state")["Timer"]["totalTime"];
  EXPECT_NEAR(left, 40.0, 1e-3);
  Ask("advance 60");
  EXPECT_EQ(Ask("state")["Timer"]["totalTime"], left) << "a pause of a whole minute costs no time";
  Ask("resume");

  // At 60 frames a second the 40 seconds left are 2400 frames, so 2399 leave exactly one and the
  // next step must end the level.
  Ask("step 2399");
  Json state = Ask("state");
  EXPECT_EQ(state["GameManager"]["isGameOver"], false) << "one frame of the minute is left";
  Ask("step 1");
  state = Ask("state");
  EXPECT_EQ(state["GameManager"]["isGameOver"], true);
  EXPECT_EQ(state["Timer"]["totalTime"], 0.0);
  EXPECT_EQ(state["Timer"]["timerText"], "00 : 00");
  EXPECT_EQ(state["Timer"]["isCounting"], false);
}

// The best is saved once the end panel has opened; a player who quits while it still opens keeps it.
TEST_F(ModesConsole, ABestScoreSurvivesAQuitBeforeTheEndPanelOpens) {
  // The game launched by SetUp has to be gone before its save is replaced, or what it writes on
  // its way out could land on top of the new one.
  Ask("quit");
  game_->Wait();
  testsupport::WriteSaveText(dir_.path() / "Swishvale_PlayerData.json", R"({"isTutorialComplete": true, "isAdConsentShown": true})");
  Launch();
  Ask("mode TimeTrail");
  const Json autoplay = Ask("autoplay 20");
  const int score = Ask("state")["ScoreManager"]["currentSessionScore"];
  ASSERT_GT(score, 0) << autoplay.dump();
  const double left = Ask("state")["Timer"]["totalTime"];
  // Stops half a second early and then goes on three frames at a time, to catch the end of the
  // level before the panel has opened. Half a second is 30 frames, about ten rounds; the limit of
  // 20 rounds allows a full second.
  Ask("advance " + std::to_string(left - 0.5));
  Json state = Ask("state");
  for (int i = 0; i < 20 && state["GameManager"]["isGameOver"] == false; ++i) {
    Ask("step 3");
    state = Ask("state");
  }
  ASSERT_EQ(state["GameManager"]["isGameOver"], true);
  ASSERT_EQ(state["GameStatUIController"]["isGameStatPanelActive"], false) << "the panel is still opening";
  // The best still reads 0 at this point, so the score found after the relaunch must have been
  // kept by the quit.
  ASSERT_EQ(state["ScoreManager"]["bestScores"]["timeTrail"], 0);

  Ask("quit");
  game_->Wait();
  Launch();
  EXPECT_EQ(Ask("state")["ScoreManager"]["bestScores"]["timeTrail"], score);
}

TEST_F(ModesConsole, AChallengeLevelEndsWhenTheBallLandsAfterTheTenthTap) {
  Ask("quit");
  game_->Wait();
  testsupport::WriteSaveText(dir_.path() / "Swishvale_PlayerData.json", R"({"isTutorialComplete": true, "isAdConsentShown": true})");
  Launch();
  Ask("mode Challenge");
  // The count goes from 9 after the first tap to 0 after the tenth. Even then the level is not
  // over while the ball is in the air; the two seconds that follow let it land before the next tap
  // or the final check.
  for (int tap = 1; tap <= 10; ++tap) {
    Ask("tap 270 480");  // the centre line: straight up
    const Json state = Ask("state");
    EXPECT_EQ(state["GameModeManager"]["tapCountLeft"], 10 - tap);
    EXPECT_EQ(state["GameManager"]["isGameOver"], false) << "tap " << tap;
    Ask("advance 2");
  }
  const Json state = Ask("state");
  EXPECT_EQ(state["GameManager"]["isGameOver"], true) << "the ball landed after the last tap";
  EXPECT_EQ(state["BallController"]["isBallInputActive"], false);
  EXPECT_EQ(state["GameModeManager"]["waitForBallToGround"], false);
}

TEST_F(ModesConsole, HazardsCanBeStartedByNameAndShowInTheState) {
  EXPECT_TRUE(Ask("hazard Tornado").contains("error"));
  Ask("mode Practice");
  EXPECT_EQ(Ask("hazard Asteroid")["hazardType"], "Asteroid");
  Json hazards = Ask("state")["HazardManager"];
  EXPECT_EQ(hazards["hazardType"], "Asteroid");
  EXPECT_EQ(hazards["isHazardActive"], true);
  Ask("level 2 1");
  Ask("advance 10.5");
  hazards = Ask("state")["HazardManager"];
  EXPECT_EQ(hazards["hazardType"], "None") << "a hazard lasts ten seconds";
  // The 10.5 seconds advanced less the ten of the hazard leave 0.5 since it ended. The tolerance
  // of 0.05 is three frames.
  EXPECT_NEAR(hazards["hazardDeactiveDuration"].get<double>(), 0.5, 0.05);
}

}  // namespace
