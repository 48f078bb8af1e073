// The game played with a game controller alone, through the console's `pad`: the menus by the focus
// ring, a level by the shoulder buttons, a pad unplugged mid-level, and the hints naming its buttons.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ConsoleGameTest.hpp"
#include "support/ChildProcess.hpp"
#include "support/SaveFileText.hpp"
#include "support/TempDir.hpp"

namespace {

using Json = nlohmann::ordered_json;

class GamepadConsole : public e2e::ConsoleGameTest {
 protected:
  Json Pad(const std::string& button) { return Ask("pad " + button); }
  Json Focused() { return Ask("state")["FocusRing"]["focusedButton"]; }
  // Steps the focus with the D-pad along the path; where it ends.
  Json Walk(const std::vector<std::string>& path) {
    for (const std::string& step : path) Pad(step);
    return Focused();
  }
};

TEST_F(GamepadConsole, AWholeChallengeLevelPlayedWithThePadAloneAndAPadUnpluggedMidLevelPausesIt) {
  testsupport::WriteSaveText(dir_.path() / "Swishvale_PlayerData.json", R"({"isTutorialComplete": true, "isAdConsentShown": true})");
  Launch();
  EXPECT_EQ(Ask("pad plug")["ok"], true);
  EXPECT_EQ(Ask("state")["input"]["pads"].size(), 1U);
  // The first step takes the first button (the cards' at the top), then down and left to playing alone.
  ASSERT_EQ(Walk({"Down", "Left"}), "singlePlayerButton");
  Pad("A");
  Ask("step 20");
  ASSERT_EQ(Walk({"Down", "Down"}), "timeTrailButton") << "the mode page has the focus's first step afresh";
  ASSERT_EQ(Walk({"Up"}), "challengeButton");
  Pad("A");
  Ask("advance 3");
  ASSERT_EQ(Ask("state")["GameStatUIController"]["page"], "newChallenge") << "a fresh deck offers a card first";
  Pad("B");
  Ask("advance 5");
  Json state = Ask("state");
  ASSERT_EQ(state["GameManager"]["isGameOver"], false);
  ASSERT_EQ(state["GameManager"]["gameModes"], "Challenge");
  EXPECT_EQ(state["input"]["device"], "pad");

  for (int kick = 1; kick <= 10; ++kick) {
    Pad(kick % 2 == 0 ? "LeftShoulder" : "RightShoulder");
    state = Ask("state");
    EXPECT_EQ(state["GameModeManager"]["tapCountLeft"], 10 - kick) << "kick " << kick;
    if (kick == 5) {
      // Mid-level the pad goes: the level waits paused; plugged back in, Start carries on.
      Ask("pad unplug");
      state = Ask("state");
      EXPECT_EQ(state["GameManager"]["isGamePaused"], true);
      EXPECT_EQ(state["input"]["pads"].size(), 0U);
      EXPECT_EQ(state["input"]["device"], "keys");
      Ask("advance 3");
      EXPECT_EQ(Ask("state")["GameModeManager"]["tapCountLeft"], 5) << "no kick while paused";
      Ask("pad plug Pad2 playstation");
      Pad("Start");
      EXPECT_EQ(Ask("state")["GameManager"]["isGamePaused"], false);
    }
    Ask("advance 2");
  }
  state = Ask("state");
  ASSERT_EQ(state["GameManager"]["isGameOver"], true) << "the ball landed after the tenth kick";
  Ask("advance 2");
  Pad("B");
  Ask("advance 1");
  EXPECT_EQ(Ask("state")["MenuManager"]["isMenuShowing"], true) << "B on the level's summary is the way home";
}

TEST_F(GamepadConsole, TheTutorialsHintsAndStepLineNameThePadsShouldersOrTheKeysWhicheverWasUsedLast) {
  Launch();
  ASSERT_EQ(Ask("press closePrivacyButton")["ok"], true);
  ASSERT_EQ(Ask("press singlePlayerButton")["ok"], true);
  Ask("step 20");
  ASSERT_EQ(Ask("press challengeButton")["ok"], true);
  Ask("step 5");
  EXPECT_EQ(Ask("state")["TutorialManager"]["hintControls"], (Json{"", ""})) << "a finger needs no naming";
  Ask("advance 3");
  ASSERT_EQ(Ask("state")["TutorialManager"]["leftPanel"], 1.0) << "the left side is lit and asks for its kicks";
  EXPECT_EQ(Ask("state")["TutorialManager"]["stepLine"], "Tap a side to kick the ball");
  Ask("pad plug Pad playstation");
  Ask("pad axis LeftY 0.9");
  EXPECT_EQ(Ask("state")["TutorialManager"]["hintControls"], (Json{"L1", "R1"}));
  EXPECT_EQ(Ask("state")["TutorialManager"]["stepLine"], "Press L1 or R1 to kick the ball");
  Ask("key Tab");
  EXPECT_EQ(Ask("state")["TutorialManager"]["hintControls"], (Json{"\u2190", "\u2192"}));
  EXPECT_EQ(Ask("state")["TutorialManager"]["stepLine"], "Press \u2190 or \u2192 to kick the ball");
  EXPECT_EQ(Ask("state")["input"]["device"], "keys");

  Ask("pad unplug");
  for (const char* bad : {"pad", "pad Jump", "pad axis", "pad axis Wheel 0", "pad axis LeftX 2", "pad axis LeftX x", "pad unplug", "pad plug P sega"}) {
    EXPECT_TRUE(Ask(bad).contains("error")) << bad;
  }
}

}  // namespace
