/*
 * Runs the headless game under different ad, analytics and privacy settings and checks their
 * effect through the console's JSON answers. Games meant to keep running are stepped past their
 * opening frames before their state is read, and end with quit and exit code 0. The privacy case
 * starts the game three times on one folder, so only what was saved there carries over from run to
 * run.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/ChildProcess.hpp"
#include "support/TempDir.hpp"

namespace {

using Json = nlohmann::ordered_json;

Json Ask(testsupport::ChildProcess& game, const std::string& command) {
  const auto line = game.Ask(command);
  return line ? Json::parse(*line) : Json{{"error", "no answer to " + command}};
}

testsupport::ChildProcess Start(const testsupport::TempDir& dir, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> argv{SWISHVALE_BINARY, "--headless", "--console", "--data-dir", dir.path().string()};
  argv.insert(argv.end(), extra.begin(), extra.end());
  return testsupport::ChildProcess(argv);
}

TEST(ServicesConsole, TheCommandLineSetsTheAdsAndAnalyticsAndTheConsoleChangesThemAtRunTime) {
  const testsupport::TempDir dir;
  auto game = Start(dir, {"--ads", "rewardedFill=0,loadError=Offline", "--analytics", "off"});
  ASSERT_TRUE(game.Started());
  Ask(game, "step 240");
  Json state = Ask(game, "state");
  // With rewardedFill=0 the rewarded ad fails to load, and the text given as loadError ends the
  // status; both managers must show the same line.
  EXPECT_EQ(state["GoogleAdsManager"]["adStatus"], "Reward ad failed to load. Check your internet! Offline");
  EXPECT_EQ(state["GameManager"]["adStatus"], "Reward ad failed to load. Check your internet! Offline");
  EXPECT_EQ(state["FirebaseInitialization"]["dependencyStatus"], "UnavailableDisabled");
  EXPECT_EQ(state["AdmobConsentManager"]["sdk"]["formShowing"], true);
  EXPECT_EQ(Ask(game, "privacy nonPersonalised")["adPersonalisation"], "nonPersonalised");

  EXPECT_TRUE(Ask(game, "ad settings fill=2").contains("error"));
  EXPECT_EQ(Ask(game, "ad settings rewardedFill=1")["settings"]["rewardedFill"], 1.0);
  Ask(game, "ad load rewarded");
  // Loading takes game time, so the clock is moved on before the ad is shown.
  Ask(game, "advance 1");
  EXPECT_EQ(Ask(game, "ad show rewarded")["adOnScreen"], "rewarded");
  // The reward comes while the ad is still on screen, once it has been up long enough; closing it
  // is a separate step.
  Ask(game, "advance 5.1");
  EXPECT_EQ(Ask(game, "state")["GoogleAdsManager"]["adStatus"], "Player rewarded.");
  EXPECT_EQ(Ask(game, "ad close")["adStatus"], "Reward ad closed. New ad requested and loading..");
  EXPECT_TRUE(Ask(game, "ad close").contains("error")) << "nothing on screen";

  // Level 3 with the fifth point becomes level 4, with levelXP at 1 and an interstitial on screen.
  EXPECT_EQ(Ask(game, "level 3 5")["playerLevel"], 4) << "the fifth point levels up";
  state = Ask(game, "state");
  EXPECT_EQ(state["GameManager"]["levelXP"], 1);
  EXPECT_EQ(state["GoogleAdsManager"]["adOnScreen"], "interstitial");
  // The read below fails when the log is missing and also when it is empty; either one meets the
  // check.
  std::ifstream log(dir.path() / "analytics.jsonl");
  std::string line;
  EXPECT_FALSE(std::getline(log, line)) << "analytics is off: nothing is recorded";
  Ask(game, "quit");
  EXPECT_EQ(game.Wait(), 0);
}

TEST(ServicesConsole, BadAdsOrAnalyticsOptionsStopTheProgramWithTheReason) {
  const testsupport::TempDir dir;
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--ads", "fill=lots"}, {"--ads", "speed=1"}, {"--analytics", "maybe"}}) {
    auto game = Start(dir, bad);
    // The process starts even with bad options; the program itself judges them and ends with code
    // 2, without a quit.
    ASSERT_TRUE(game.Started());
    EXPECT_EQ(game.Wait(), 2) << bad[0] << " " << bad[1];
  }
}

// The privacy form of a first start asks again at each start until the player answers it; a form
// closed without an answer does not come back within the same run.
TEST(ServicesConsole, APrivacyFormClosedWithoutAnAnswerIsAskedAgainAtTheNextStartUntilAnswered) {
  const testsupport::TempDir dir;
  const auto formShowing = [](testsupport::ChildProcess& game) { return Ask(game, "state")["AdmobConsentManager"]["sdk"]["formShowing"] == true; };
  {
    // Each run waits for its game to exit before the next one starts, so the next start finds
    // whatever this one saved.
    auto game = Start(dir);
    ASSERT_TRUE(game.Started());
    Ask(game, "step 240");
    ASSERT_TRUE(formShowing(game)) << "a first start asks";
    ASSERT_EQ(Ask(game, "press closePrivacyButton")["ok"], true);
    Ask(game, "quit");
    ASSERT_EQ(game.Wait(), 0);
  }
  {
    auto game = Start(dir);
    ASSERT_TRUE(game.Started());
    Ask(game, "step 240");
    ASSERT_TRUE(formShowing(game)) << "closed without an answer: asked again at the next start";
    ASSERT_EQ(Ask(game, "press closePrivacyButton")["ok"], true);
    // Loading the scene again within the run must not bring the form back, while the privacy
    // command still opens it on request.
    ASSERT_EQ(Ask(game, "load Game")["ok"], true);
    Ask(game, "step 240");
    EXPECT_FALSE(formShowing(game)) << "not again in the same run";
    ASSERT_EQ(Ask(game, "privacy")["formShowing"], true) << "the settings still open it";
    ASSERT_EQ(Ask(game, "press personalisedAdsButton")["ok"], true);
    Ask(game, "quit");
    ASSERT_EQ(game.Wait(), 0);
  }
  auto game = Start(dir);
  ASSERT_TRUE(game.Started());
  Ask(game, "step 240");
  EXPECT_FALSE(formShowing(game)) << "answered: not asked again";
  EXPECT_EQ(Ask(game, "state")["AdmobConsentManager"]["canRequestPersonalizedAds"], true);
  Ask(game, "quit");
  EXPECT_EQ(game.Wait(), 0);
}

}  // namespace
