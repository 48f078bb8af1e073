// The accessibility page of the settings, through the console: each row steps its setting on, the
// settings file beside the save keeps it across a restart, and the player record's keys stay as they are.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ConsoleGameTest.hpp"
#include "support/ChildProcess.hpp"
#include "support/TempDir.hpp"

namespace {

using Json = nlohmann::ordered_json;

// Adds reading the files in the game's data folder, so a test can compare what the game answers
// with what it wrote to disk.
class AccessConsole : public e2e::ConsoleGameTest {
 protected:
  // A missing or malformed file gives a discarded value instead of an exception.
  [[nodiscard]] Json File(const char* name) const {
    std::ifstream file(dir_.path() / name);
    return Json::parse(file, nullptr, false);
  }
  // ordered_json keeps the file's own order, so comparing two of these lists also notices keys
  // that changed places.
  static std::vector<std::string> Keys(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
  }
};

TEST_F(AccessConsole, EachRowStepsItsSettingIntoTheFileBesideTheSaveAndARestartKeepsThem) {
  Launch();
  ASSERT_EQ(Ask("press closePrivacyButton")["ok"], true);
  ASSERT_EQ(Ask("press openSettingsButton")["ok"], true);
  Ask("step 30");
  // Taken before any row is pressed, as the list that the record is held against afterwards.
  const std::vector<std::string> recordKeys = Keys(File("Swishvale_PlayerData.json"));
  ASSERT_FALSE(recordKeys.empty());
  EXPECT_EQ(Ask("state")["SettingsManager"]["accessLabels"], (Json{"MOTION: FULL", "COLOURS: STANDARD", "TEXT SIZE: 100%"}));
  ASSERT_EQ(Ask("press accessButton")["ok"], true);
  Ask("step 30");
  EXPECT_EQ(Ask("state")["SettingsManager"]["page"], "access");
  // The text size is pressed twice, which takes it from 100 to 150 in two steps; the other two
  // rows are stepped once.
  for (const char* row : {"motionButton", "paletteButton", "textSizeButton", "textSizeButton"}) ASSERT_EQ(Ask(std::string("press ") + row)["ok"], true) << row;
  Json state = Ask("state");
  EXPECT_EQ(state["SettingsManager"]["accessLabels"], (Json{"MOTION: REDUCED", "COLOURS: COLOUR-SAFE", "TEXT SIZE: 150%"}));
  EXPECT_EQ(state["SaveManager"]["accessSettings"], (Json{{"reducedMotion", true}, {"palette", "colourSafe"}, {"textSize", 150}, {"playerName", ""}}));
  // No frame is stepped between the presses and this check, so a save put off until a later frame
  // would be caught.
  EXPECT_EQ(File("Swishvale_Settings.json"), state["SaveManager"]["accessSettings"]) << "saved at once";
  EXPECT_EQ(Keys(File("Swishvale_PlayerData.json")), recordKeys) << "the record's keys stay as they were";

  Ask("key Escape");
  Ask("step 30");
  EXPECT_EQ(Ask("state")["SettingsManager"]["page"], "settings") << "back from the page on top first";

  Ask("quit");
  // The first game must have ended before the second starts on the same files.
  game_->Wait();
  Launch();
  // Read before any button is pressed in the new process, so the labels can only come from what
  // was loaded.
  EXPECT_EQ(Ask("state")["SettingsManager"]["accessLabels"], (Json{"MOTION: REDUCED", "COLOURS: COLOUR-SAFE", "TEXT SIZE: 150%"}));
  ASSERT_EQ(Ask("press openSettingsButton")["ok"], true);
  Ask("step 30");
  ASSERT_EQ(Ask("press accessButton")["ok"], true);
  Ask("step 30");
  // One more press after 150 wraps around to 100.
  ASSERT_EQ(Ask("press textSizeButton")["ok"], true);
  EXPECT_EQ(File("Swishvale_Settings.json")["textSize"], 100) << "round to the first size";
}

// The name typed in the lobby is kept in the settings file beside the save, so the next start has it
// in its field again; the player record's keys stay as they are.
TEST_F(AccessConsole, TheNameTypedInTheLobbyIsBackInItsFieldAfterARestart) {
  Launch();
  ASSERT_EQ(Ask("press closePrivacyButton")["ok"], true);
  const std::vector<std::string> recordKeys = Keys(File("Swishvale_PlayerData.json"));
  ASSERT_EQ(Ask("load Game_Network")["scene"], "Game_Network");
  Ask("step 60");
  ASSERT_EQ(Ask("press continueButton")["ok"], true) << "the lobby's gate plays an ad before the name";
  // Waits for the ad for up to 20 rounds of 0.5 s, asking again before each, so it goes on as soon
  // as the ad is on screen.
  for (int wait = 0; wait < 20 && Ask("state")["GoogleAdsManager"]["adOnScreen"] != "rewarded"; ++wait) Ask("advance 0.5");
  // Goes just past the ad's 5 s, so that the lobby can move on to the name.
  Ask("advance 5.2");
  ASSERT_EQ(Ask("type playerName Ann")["ok"], true);
  // Checked straight after typing, with no step between, so the name has to be saved as it is
  // entered.
  EXPECT_EQ(File("Swishvale_Settings.json")["playerName"], "Ann");
  EXPECT_EQ(Keys(File("Swishvale_PlayerData.json")), recordKeys) << "the record's keys stay as they were";

  Ask("quit");
  game_->Wait();
  Launch();
  ASSERT_EQ(Ask("load Game_Network")["scene"], "Game_Network");
  Ask("step 10");
  // The gate is not passed this time: the name is expected in the field as soon as the scene has
  // run a few frames.
  EXPECT_EQ(Ask("state")["MenuManager_Network"]["playerName"], "Ann") << "the field has the name again";
}

}  // namespace
