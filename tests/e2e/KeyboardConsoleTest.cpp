/*
 * Checks that the menus can be worked by key presses alone, and that settings changed there reach
 * the save file. SetUp boots the game on an empty folder, so every test begins with the privacy
 * form over the menu. Key sends a press, Focused reads the button that has the focus from a new
 * state, and SavedFile reads the record on disk. There is no TearDown: each test ends the game
 * itself and checks its exit code.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ChildProcess.hpp"
#include "support/TempDir.hpp"
#include "support/SaveFileText.hpp"

namespace {

using Json = nlohmann::ordered_json;

// The game driven from the keyboard alone, through the console's `key NAME`, on a fresh install.
class KeyboardConsole : public ::testing::Test {
 protected:
  // The 240 frames are 4 s at the default rate, enough to leave the splash behind.
  void SetUp() override {
    game_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{SWISHVALE_BINARY, "--headless", "--console", "--data-dir", dir_.path().string()});
    ASSERT_TRUE(game_->Started());
    ASSERT_EQ(Ask("step 240")["ok"], true);
  }
  Json Ask(const std::string& command) {
    const auto line = game_->Ask(command);
    return line ? Json::parse(*line) : Json{{"error", "no answer to " + command}};
  }
  Json Key(const std::string& name) { return Ask("key " + name); }
  // JSON null when no button has the focus, hence the comparisons with nullptr.
  Json Focused() { return Ask("state")["FocusRing"]["focusedButton"]; }
  [[nodiscard]] Json SavedFile() const {
    // With exceptions off, text that is not valid JSON gives a discarded value, so the comparison
    // on it fails instead of the parse throwing.
    return Json::parse(testsupport::ReadSaveText(dir_.path() / "Swishvale_PlayerData.json"), nullptr, false);
  }

  testsupport::TempDir dir_;
  std::unique_ptr<testsupport::ChildProcess> game_;
};

TEST_F(KeyboardConsole, ArrowsAndTabWalkTheTopPageAndEnterOrSpacePressesTheFocusedButton) {
  EXPECT_EQ(Focused(), nullptr) << "no mark until a key is used";
  Key("Tab");
  EXPECT_EQ(Focused(), "personalisedAdsButton") << "the privacy form of a first start is the page on top";
  Key("Down");
  Key("Down");
  EXPECT_EQ(Focused(), "closePrivacyButton");
  // Enter closes the form; the 30 frames after it are half a second for the page to go.
  Key("Enter");
  Ask("step 30");
  EXPECT_EQ(Focused(), nullptr) << "the focus goes with its page";

  // A chain, not separate cases: each key starts from the button the previous one reached, so a
  // changed menu layout shifts everything after it. The last entry shows Tab going from
  // multiPlayerButton to a button that Down did not reach from there.
  const std::vector<std::pair<const char*, const char*>> walk{{"Down", "singlePlayerButton"}, {"Down", "multiPlayerButton"},
                                                              {"Down", "openBackboardShopButton"}, {"Right", "openSettingsButton"},
                                                              {"Left", "openBackboardShopButton"}, {"Up", "multiPlayerButton"},
                                                              {"Tab", "openBallShopButton"}};
  for (const auto& [key, expected] : walk) {
    Key(key);
    EXPECT_EQ(Focused(), expected) << "after " << key;
  }
  EXPECT_EQ(Ask("state")["GameManager"]["isGameOver"], true) << "the side arrows' taps pressed nothing on the menu";
  Key("Right");
  Key("Right");
  ASSERT_EQ(Focused(), "openSettingsButton");
  Key("Space");
  Ask("step 30");
  EXPECT_EQ(Ask("state")["SettingsManager"]["page"], "settings");
  Key("Down");
  EXPECT_EQ(Focused(), "audioButton");
  Key("Enter");
  EXPECT_EQ(Ask("state")["SettingsManager"]["labels"][0], "AUDIO: OFF");
  // Read while the game is still running, so the change must be saved at once and not only on
  // quitting.
  EXPECT_EQ(SavedFile()["isAudioOn"], false);
  Ask("quit");
  EXPECT_EQ(game_->Wait(), 0);
}

TEST_F(KeyboardConsole, ThePrivacyButtonReopensTheFormAndQuitEndsTheProgramWithTheSaveWritten) {
  ASSERT_EQ(Ask("press closePrivacyButton")["ok"], true);
  ASSERT_EQ(Ask("press openSettingsButton")["ok"], true);
  Ask("step 30");
  // A button on a closed page must refuse the press, or the later press on the reopened form would
  // prove nothing.
  EXPECT_TRUE(Ask("press closePrivacyButton").contains("error")) << "the form is closed";
  ASSERT_EQ(Ask("press privacyButton")["ok"], true);
  Ask("step 30");
  ASSERT_EQ(Ask("press nonPersonalisedAdsButton")["ok"], true) << "the form is back, over the settings";
  Ask("step 30");
  EXPECT_EQ(Ask("state")["AdmobConsentManager"]["canRequestPersonalizedAds"], false);
  EXPECT_EQ(Ask("state")["SettingsManager"]["page"], "settings") << "the settings stay open under the form";

  // Changed right before quitting, to show that even the latest setting gets into the file.
  ASSERT_EQ(Ask("press vibrationButton")["ok"], true);
  // Quit with the console still open: the button, not the end of input, ends the program.
  ASSERT_EQ(Ask("press quitButton")["ok"], true);
  EXPECT_EQ(game_->Wait(), 0);
  // Read only after the exit, when no more writes can come.
  const Json saved = SavedFile();
  EXPECT_EQ(saved["isVibrationOn"], false) << "the last change is in the file";
  EXPECT_EQ(saved["isAdConsentShown"], true);
}

}  // namespace
