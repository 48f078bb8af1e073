/*
 * Starts the built game as a headless child process and checks its challenge cards, refill clock
 * and rewarded ads through console commands answered in JSON. A test that needs a certain deck
 * writes the save file first, then calls Launch, which creates game_; Ask and the helpers built on
 * it work only after that. Game time is moved by `step` (frames) and `advance` (seconds), so a
 * check often follows one of them. At the end the game is told to quit and waited for, by TearDown
 * or by a test that must read the log or launch again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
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
  // Not done in SetUp, so that a test can write its save or pick its arguments first. An empty
  // dataDir means the fixture's own temporary folder. A failed ASSERT in here returns from Launch
  // only, not from the test that called it.
  void Launch(const std::vector<std::string>& extra = {}, const std::filesystem::path& dataDir = {}) {
    const std::string data = (dataDir.empty() ? dir_.path() : dataDir).string();
    // The fixed seed keeps the random choices, such as a fresh deck, the same from run to run.
    std::vector<std::string> args{SWISHVALE_BINARY, "--headless", "--console", "--data-dir", data, "--seed", "5"};
    args.insert(args.end(), extra.begin(), extra.end());
    game_ = std::make_unique<testsupport::ChildProcess>(args);
    ASSERT_TRUE(game_->Started());
    // 240 frames at the default 1/60 s are 4 s, which takes the game past its splash before the
    // first press.
    ASSERT_EQ(Ask("step 240")["ok"], true);
  }
  // Waiting for the exit matters as much as asking for it: the log is read, and the data folder
  // removed, only once the process is gone.
  void Quit() {
    Ask("quit");
    game_->Wait();
  }
  // game_ is null when a test has quit and reset it itself, or never launched.
  void TearDown() override {
    if (game_) Quit();
  }
  // A game that gives no answer yields an "error" object instead of a crash here. Looking up "ok"
  // in that temporary gives null, which is unequal to true, so the caller's check fails with a
  // readable cause.
  Json Ask(const std::string& command) {
    const auto line = game_->Ask(command);
    return line ? Json::parse(*line) : Json{{"error", "no answer to " + command}};
  }
  // Each call asks for the state anew, so a result kept in a variable is a snapshot and must be
  // fetched again after time moves.
  Json Deck() { return Ask("state")["AchievementManager"]; }
  Json Panel() { return Ask("state")["GameStatUIController"]; }

  // A player past the tutorial with `cards` open Challenge cards for the ball every player owns.
  static void SaveChallengeDeck(const std::filesystem::path& dataDir, int cards) {
    const Json card = {{"desc", "Get 3 goals"}, {"goalTarget", 3}, {"goalType", 0}, {"gameMode", 0}, {"ballName", "Hardwood Classic"},
                       {"hazardType", 0}, {"rewardValue", 2}, {"isUnlocked", false}};
    // The (count, value) constructor makes an array of `cards` equal cards; with braces it would
    // be a two-element list of the number and one card. The time stamp of now starts a new refill
    // interval, so no card is dealt during the test to upset the counts.
    const Json save = {{"isTutorialComplete", true}, {"isAdConsentShown", true}, {"savedAchievements", Json(static_cast<std::size_t>(cards), card)},
                       {"timeSinceLastAchievement", engine::platform::LocalTicksNow()}};
    // The folder may be one of a test's own below the temporary one and not exist yet.
    std::filesystem::create_directories(dataDir);
    testsupport::WriteSaveText(dataDir / "Swishvale_PlayerData.json", save.dump());
  }
  // Plays card `number` from the card panel and spends its ten taps without a goal, up to its
  // failure page.
  void FailCard(int number) {
    Ask("cards open");
    ASSERT_EQ(Ask("card " + std::to_string(number) + " play")["ok"], true);
    Ask("advance 3.5");
    // Twelve taps for an allowance of ten, so two are spare; the 0.4 s between them lets the game
    // run on from one to the next.
    for (int tap = 0; tap < 12; ++tap) {
      Ask("tap 100 300");
      Ask("advance 0.4");
    }
    // The level ends some time after the last tap, so this polls in half seconds and stops at the
    // first sign of the end. The bound is 40 * 0.5 = 20 s of game time; a level still running then
    // fails the header check below.
    for (int wait = 0; wait < 40 && Ask("state")["GameManager"]["isGameOver"] != true; ++wait) Ask("advance 0.5");
    Ask("advance 1.5");
    ASSERT_EQ(Panel()["header"], "<size=100>Failed!!");
  }
  // Holds card `number` for its discard; its rewarded ad plays to the reward and is closed.
  void DiscardCardByAd(int number) {
    // A hold of 1 s fills the card's ring to 0.5, so 2 s fill it and 2.2 s are just past the
    // discard.
    ASSERT_EQ(Ask("card " + std::to_string(number) + " hold 2.2")["ok"], true);
    Ask("step 2");
    ASSERT_EQ(Ask("state")["GoogleAdsManager"]["adOnScreen"], "rewarded");
    // Long enough for the ad to reach its reward; an ad closed after 1 s pays nothing.
    Ask("advance 5.5");
    ASSERT_EQ(Ask("ad close")["adOnScreen"], "none");
  }
  std::vector<std::string> Prompts() { return Ask("state")["CheerPrompts"]["shownPrompts"].get<std::vector<std::string>>(); }

  // Declared before game_ and so destroyed after it: the folder outlives the process object that
  // uses it.
  testsupport::TempDir dir_;
  std::unique_ptr<testsupport::ChildProcess> game_;
};

TEST_F(CardsConsole, AFreshDeckIsShownHeldAndPlayedFromTheConsole) {
  Launch();
  ASSERT_EQ(Ask("press closePrivacyButton")["ok"], true) << "a first start shows the privacy form over the menu";
  Json deck = Deck();
  // Ten cards are a full deck, which is why the countdown shows dashes and the ad button has
  // nothing to refill.
  ASSERT_EQ(deck["deck"].size(), 10U);
  EXPECT_EQ(deck["countdownLabel"], "Next challenge in --:--");
  EXPECT_EQ(deck["adButtonLabel"], "Stack full");
  EXPECT_TRUE(Ask("state").contains("AchievementListener"));

  // Card numbers run from 1 to 10 here, so 0 and 11 are the nearest ones outside. Every bad
  // command has to answer with an error and leave the game able to take the next.
  for (const char* bad : {"card", "card 0 play", "card 11 play", "card 1 dance", "card 1 claim", "card 1 hold -1", "cards shut", "clock x"}) {
    EXPECT_TRUE(Ask(bad).contains("error")) << bad;
  }
  EXPECT_EQ(Ask("cards open")["isPanelOpen"], true);
  // `keep` leaves the finger down after the hold, so the half-filled ring can be read: 1 s of the
  // 2 s needed is 0.5. The tolerance of 0.02 is 0.04 s of holding, a little over two frames.
  const Json held = Ask("card 1 hold 1 keep");
  EXPECT_EQ(held["card"]["holdInstruction"], true);
  EXPECT_NEAR(held["card"]["holdFill"].get<double>(), 0.5, 0.02);
  // Lifted before the ring is full, the card stays in the deck and can be played next.
  EXPECT_EQ(Ask("card 1 lift")["card"]["isPointerDown"], false);

  // The answer is kept because it describes the card as dealt; the running level is compared with
  // it below, so the test does not depend on which card the seed gives.
  const Json played = Ask("card 1 play");
  ASSERT_TRUE(played.contains("ok")) << played.dump();
  EXPECT_EQ(Ask("advance 3.2")["ok"], true);
  const Json state = Ask("state");
  EXPECT_EQ(state["GameManager"]["isGameOver"], false);
  EXPECT_EQ(state["GameManager"]["gameModes"], played["card"]["gameModes"]);
  // A goal target of 3, for example, has to read "0/3" at the start.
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
  // The game's clock runs 100 s ahead of the time stamped in the save, as if the last card had
  // been dealt 100 s ago.
  Launch({"--clock-offset", "100"});
  Json deck = Deck();
  EXPECT_EQ(deck["deck"].size(), 8U) << "100 s away is less than an interval";
  // Eight cards of ten leave two to refill.
  EXPECT_EQ(deck["adButtonLabel"], "Refill [x2]");
  // 900 - 100 s left, less what the start took.
  const std::string countdown = deck["countdownLabel"];
  ASSERT_EQ(countdown.rfind("Next challenge in ", 0), 0U) << countdown;
  // The prefix is 18 characters long, so the minutes are at 18 and 19, the colon at 20 and the
  // seconds at 21 and 22: "13:20" gives 13 * 60 + 20 = 800. The lower bound of 780 allows 20 s of
  // real time for the start.
  const int left = std::stoi(countdown.substr(18, 2)) * 60 + std::stoi(countdown.substr(21, 2));
  EXPECT_LE(left, 800);
  EXPECT_GE(left, 780);

  // 1000 s is more than one interval of 900 s and less than two, so exactly one card is dealt and
  // the label goes from x2 to x1.
  EXPECT_TRUE(Ask("clock 1000").contains("ok"));
  Ask("step 2");
  deck = Deck();
  EXPECT_EQ(deck["deck"].size(), 9U) << "the interval ran out on the moved clock";
  EXPECT_EQ(deck["adButtonLabel"], "Refill [x1]");

  // 86400 s is one day, which puts the last deal in the future. Counting plainly from that stamp
  // would make the player wait more than a day for a card.
  EXPECT_TRUE(Ask("clock -86400").contains("ok"));
  Ask("step 2");
  EXPECT_EQ(Deck()["countdownLabel"], "Next challenge in 15:00") << "a clock set back a day waits one interval, no more";
}

// A continue offer whose ad did not pay is spent: the next ad that pays, shown for something else
// after the player has left the level, must not bring the level back behind the menu.
TEST_F(CardsConsole, AContinueWhoseAdDidNotPayIsForgottenOnceTheFailedPageIsLeft) {
  // One way for the ad to end without paying. The name also serves as the data folder's name, so
  // it must be unique and valid as a path.
  struct Case {
    const char* name;
    const char* settings;  // before the ad is asked for
    std::vector<std::string> whileShown;
  };
  // The second case sets openFailure back to 0 once the failure has been provoked, since the
  // discard ad later in the test has to open.
  const std::vector<Case> cases = {
      {"closed before its reward", "openFailure=0", {"advance 1", "ad close"}},
      {"failed to open", "openFailure=1", {"advance 0.5", "ad settings openFailure=0", "advance 1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path data = dir_.path() / c.name;
    SaveChallengeDeck(data, 3);
    Launch({}, data);
    FailCard(1);
    ASSERT_EQ(Panel()["line"], "Watch ad to continue");
    Ask(std::string("ad settings ") + c.settings);
    ASSERT_EQ(Ask("press watchAdToContinueButton")["ok"], true);
    for (const std::string& command : c.whileShown) Ask(command);
    // The line of the offer remains, but its button is dead: the one continue has been used, and
    // the only way on is to refuse.
    Json panel = Panel();
    EXPECT_EQ(panel["line"], "Watch ad to continue") << "the offer stays";
    EXPECT_EQ(panel["buttons"]["watchAdToContinueButton"]["pressable"], false);
    EXPECT_EQ(panel["buttons"]["noThanksButton"]["shown"], true);

    ASSERT_EQ(Ask("press noThanksButton")["ok"], true);
    ASSERT_EQ(Ask("press nextChallengeButton")["ok"], true);
    Ask("advance 3");
    ASSERT_EQ(Ask("state")["MenuManager"]["isMenuShowing"], true);
    // This is the ad that pays. Its reward belongs to the discard alone; a continue still
    // remembered from the level would be granted here too.
    DiscardCardByAd(2);
    Ask("advance 2");

    const Json state = Ask("state");
    // Three cards less the discarded one; the failed card is still in the deck.
    EXPECT_EQ(state["AchievementManager"]["deck"].size(), 2U) << "the ad paid for its discard";
    EXPECT_EQ(state["GameManager"]["isGameOver"], true) << "the old level stays ended";
    EXPECT_EQ(state["BallController"]["isBallInputActive"], false);
    EXPECT_EQ(state["MenuManager"]["isMenuShowing"], true);
    EXPECT_EQ(state["CanvasGroup[StatPanelCanvas/SafeArea/pauseButtonHolder]"]["alpha"], 0.0) << "no pause button over the menu";
    // The prompt of a resumed level must not have been shown, which would betray a continue even
    // if the state looked right.
    const std::vector<std::string> prompts = Prompts();
    EXPECT_EQ(std::find(prompts.begin(), prompts.end(), "Game Continues"), prompts.end());
    Ask("key Escape");
    Ask("advance 1");
    EXPECT_EQ(Panel()["page"], "none") << "Escape on the menu opens no pause page";
    // The process has to be gone and game_ null before the next case launches, and after the last
    // case TearDown then has nothing left to do.
    Quit();
    game_.reset();
  }
}

// A refill whose ad never came is over: the ad that the next load brings (here the failure page of a
// card) is nobody's to show.
TEST_F(CardsConsole, ARefillWhoseAdFailedToLoadLeavesNoAdWaitingForTheNextLoad) {
  SaveChallengeDeck(dir_.path(), 3);
  // With a fill of 0 every rewarded ad fails to load, so the refill below can never be paid.
  Launch({"--ads", "rewardedFill=0"});
  Ask("cards open");
  ASSERT_EQ(Ask("press adButton")["ok"], true);
  Ask("advance 1.5");
  Json deck = Deck();
  // The failed load must end the wait and free the button, or the player could not try again.
  EXPECT_EQ(deck["watchingAds"], false);
  EXPECT_EQ(deck["adButtonInteractable"], true);
  EXPECT_EQ(deck["adStatusLabel"], "Ad Status: Reward ad failed to load. Check your internet! No fill.");

  // From here loads succeed, so an ad wrongly kept for the old refill would have its chance to
  // appear.
  Ask("ad settings rewardedFill=1");
  FailCard(1);
  EXPECT_EQ(Panel()["line"], "Try a different challenge?") << "no ad was ready, so one is loading";
  Ask("advance 1.5");
  const Json ads = Ask("state")["GoogleAdsManager"];
  EXPECT_EQ(ads["isRewardAdLoadedAndReadyToShow"], true);
  EXPECT_EQ(ads["adOnScreen"], "none") << "the loaded ad waits to be asked for";
  // Neither the failed card nor the ad that loaded has changed the deck; a refill would have made
  // it ten.
  EXPECT_EQ(Deck()["deck"].size(), 3U);
}

// The next ad still loads when Refill is pressed, so two loads run: the one that finishes while the
// first is on screen must leave it there to pay for the refill.
TEST_F(CardsConsole, ARefillPressedWhileTheNextAdLoadsIsPaidByTheAdItShows) {
  SaveChallengeDeck(dir_.path(), 3);
  Launch();
  Ask("cards open");
  // Uses up the ad that was ready, so that the next one has to be loaded.
  DiscardCardByAd(2);
  ASSERT_EQ(Deck()["deck"].size(), 2U);
  ASSERT_EQ(Ask("press adButton")["ok"], true) << "at once, while the next ad loads";
  Ask("advance 1.5");
  // Both the game's own record and the one under "sdk" are checked, because a second load
  // finishing could clear one and not the other.
  Json ads = Ask("state")["GoogleAdsManager"];
  ASSERT_EQ(ads["adOnScreen"], "rewarded");
  ASSERT_FALSE(ads["sdk"]["adOnScreen"].is_null()) << "the ad is still on screen after both loads finished";
  Ask("advance 5");
  ASSERT_EQ(Ask("ad close")["adOnScreen"], "none");
  Ask("step 2");
  const Json deck = Deck();
  // One paid refill fills the deck from two cards to ten.
  EXPECT_EQ(deck["deck"].size(), 10U) << "the refill paid";
  EXPECT_EQ(deck["watchingAds"], false);
  EXPECT_EQ(deck["adButtonLabel"], "Stack full");
}

// Escape on a card's offer is its refusal, as its deny button.
TEST_F(CardsConsole, EscapeOnACardOfferRefusesIt) {
  SaveChallengeDeck(dir_.path(), 3);
  Launch();
  ASSERT_EQ(Ask("press singlePlayerButton")["ok"], true);
  Ask("advance 0.5");
  ASSERT_EQ(Ask("press challengeButton")["ok"], true);
  Ask("advance 2.5");
  ASSERT_EQ(Panel()["page"], "newChallenge");
  // The offer page must be on top, as asserted above; on the menu the same key does something
  // else.
  Ask("key Escape");
  Ask("advance 1.5");
  const std::vector<std::string> prompts = Prompts();
  EXPECT_NE(std::find(prompts.begin(), prompts.end(), "Challenge denied"), prompts.end());
  Ask("advance 2.5");
  const Json state = Ask("state");
  EXPECT_EQ(state["GameManager"]["isGameOver"], false) << "a free game of the chosen mode";
  EXPECT_EQ(state["GameManager"]["gameModes"], "Challenge");
  EXPECT_EQ(state["GameManager"]["isGamePaused"], false);
  // All ten taps are left: refusing the card has not cost a kick.
  EXPECT_EQ(state["GameModeManager"]["tapCountLeft"], 10);
}

// A met card's reward, collected from its result page: the second press pays nothing and says so,
// though the claimed card has already left the deck.
TEST_F(CardsConsole, ASecondCollectOfAMetCardsRewardOnlySaysItWasCollected) {
  // A target of one goal lets a single scored ball win, and a reward of 7 makes the coin total
  // tell one payment (7) from two (14).
  const Json card = {{"desc", "Get 1 goal"}, {"goalTarget", 1}, {"goalType", 0}, {"gameMode", 0}, {"ballName", "Hardwood Classic"},
                     {"hazardType", 0}, {"rewardValue", 7}, {"isUnlocked", false}};
  const Json save = {{"isTutorialComplete", true}, {"isAdConsentShown", true}, {"savedAchievements", Json::array({card})},
                     {"timeSinceLastAchievement", engine::platform::LocalTicksNow()}};
  testsupport::WriteSaveText(dir_.path() / "Swishvale_PlayerData.json", save.dump());
  Launch();
  ASSERT_EQ(Ask("cards open")["isPanelOpen"], true);
  Ask("step 40");
  ASSERT_TRUE(Ask("card 1 play").contains("ok"));
  Ask("advance 4");
  ASSERT_EQ(Ask("autoplay 60")["goals"], 1);
  Ask("advance 3");
  ASSERT_EQ(Ask("state")["GameStatUIController"]["header"], "<size=100>Victory!!");
  // Both presses must be accepted: the button stays live after the first, and it is the handling
  // of the second that is tested.
  for (int press = 0; press < 2; ++press) {
    ASSERT_EQ(Ask("press collectRewardButton")["ok"], true) << "press " << press + 1;
    Ask("step 30");
  }
  EXPECT_EQ(Ask("state")["GameManager"]["totalCoinsCollected"], 7) << "paid once";
  // The log is read only after the game has exited, so that everything it wrote is there.
  Quit();
  game_.reset();
  std::ifstream log(dir_.path() / "swishvale.log");
  const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
  const std::string line = "coin already collected , so returning";
  const auto first = text.find(line);
  ASSERT_NE(first, std::string::npos) << "the second press is logged";
  // Searching on from just behind the first match finds any second one.
  EXPECT_EQ(text.find(line, first + 1), std::string::npos) << "and only the second";
}

}  // namespace
