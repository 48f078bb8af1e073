/*
 * Plays challenge cards through to what follows them: the victory, failure and offer pages of the
 * stat panel, then the deck, the shop and the level badge they lead to. The fixture puts a card of
 * its own into play with the outcome already set, so no shot has to be made, and ends the level to
 * bring up the result page. Tests then press the real buttons and let game time pass, because
 * pages open, labels count down and levels start over many frames. Where the wait itself matters,
 * its frames are counted against a limit.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.hpp"
#include "game/services/GoogleAdsManager.hpp"
#include "game/cards/AchievementGenerator.hpp"
#include "game/cards/AchievementItem.hpp"
#include "game/cards/AchievementManager.hpp"
#include "game/core/GameManager.hpp"
#include "game/gameplay/BallManager.hpp"
#include "game/gameplay/CheerPrompts.hpp"
#include "game/shop/BackboardInventory.hpp"
#include "game/shop/BackboardListScroller.hpp"
#include "game/shop/BallListScroller.hpp"
#include "game/shop/BallsInventory.hpp"
#include "game/ui/GameStatUIController.hpp"
#include "game/save/SaveManager.hpp"
#include "game/ui/MenuManager.hpp"
#include "game/ui/PlayerLevelBadge.hpp"
#include "sdk/ads/HouseAds.hpp"
#include "StatPanelFixture.hpp"

namespace {

using game::AchievementItem;
using game::GoalType;

// A card of the deck's kind on an object of its own, played as the level's active card.
class CardPages : public testsupport::StatPanelTest {
 protected:
  // The outcome goes straight into isUnlocked, so it is settled before the level begins. The card
  // must be the active achievement before StartLevel. The world owns it, so the returned reference
  // is good only until the next Boot or the end of the test.
  AchievementItem& PlayCard(bool met, std::int32_t reward = 50) {
    AchievementItem& card = world_->CreateObject("testCard").AddComponent<AchievementItem>();
    card.goalTarget = 3;
    card.rewardValue = reward;
    card.isUnlocked = met;
    Game().activeAchievement = world_->MakeRef<game::AchievementTerms>(card);
    StartLevel(game::GameModes::Challenge);
    return card;
  }
  void EndLevel() {
    Game().LevelEnded();
    // Gives the result page time to open, so that its buttons take a press afterwards.
    Seconds(1.5F);
  }
  // Asks the panel again at each call, so a check made after a press sees the new state and not an
  // earlier copy.
  [[nodiscard]] nlohmann::ordered_json Buttons() const {
    nlohmann::ordered_json state;
    panel_->WriteState(state);
    return state["buttons"];
  }
};

TEST_F(CardPages, AMetCardShowsVictoryAndItsRewardCountsDownAndPaysOnce) {
  Boot();
  PlayCard(true, 50);
  const std::int32_t before = Game().TotalCoinsCollected();
  EndLevel();
  EXPECT_EQ(panel_->ShownPage(), "challengeResult");
  EXPECT_EQ(panel_->headerLabel->text, "<size=100>Victory!!");
  EXPECT_EQ(panel_->lineLabel->text, "Challenge completed");
  EXPECT_EQ(panel_->rewardLabel->text, "50");
  EXPECT_EQ(Buttons()["collectRewardButton"]["shown"], true);
  EXPECT_EQ(Buttons()["nextChallengeButton"]["shown"], true);
  EXPECT_EQ(Buttons()["retryChallengeButton"]["shown"], false);
  ASSERT_TRUE(Press("collectRewardButton"));
  // The result of this second press is left unchecked: it may be refused or have no effect, and
  // the coin total below decides.
  Press("collectRewardButton");
  Seconds(1.5F);
  EXPECT_EQ(Game().TotalCoinsCollected(), before + 50) << "two presses pay once";
  // The label is animated, so a small range from 0 to 4 is accepted instead of an exact end value.
  const int shown = std::stoi(panel_->rewardLabel->text);
  EXPECT_GE(shown, 0);
  EXPECT_LT(shown, 5) << "the label ran down to near 0";
  EXPECT_EQ(Buttons()["collectRewardButton"]["pressable"], false) << "paid, Collect is dimmed";
}

// From a met card's page to the deck: the deck starts to show as the panel's frame folds away,
// with no empty court between.
TEST_F(CardPages, NextChallengeShowsTheDeckAsThePanelFoldsAway) {
  Boot();
  PlayCard(true);
  EndLevel();
  ASSERT_EQ(panel_->ShownPage(), "challengeResult");
  auto* deck = world_->FindFirst<game::AchievementManager>();
  ASSERT_NE(deck, nullptr);
  // The deck counts as showing from the first frame in which this group's alpha is above 0.
  const engine::CanvasGroup* shown = deck->cg_AchievementPanel.Get();
  ASSERT_NE(shown, nullptr);
  ASSERT_TRUE(Press("nextChallengeButton"));
  int frames = 0;
  // The cap ends the wait after 5 s if the deck does not appear; the limit of 40 frames below then
  // fails.
  while (shown->alpha <= 0.0F && frames < 300) {
    Frames(1);
    ++frames;
  }
  EXPECT_LE(frames, 40) << "the deck's first frame, in frames of 1/60 s after the press";
}

// From the Challenge button to a running level through the card's offer, pressing as soon as each
// press can take: the offer comes up right after its banner, and Play starts the level as the
// banner says "Game Begins now!!!", not after seconds of empty court.
TEST_F(CardPages, ChallengeOffersTheCardRightAwayAndPlayStartsItAsTheBannerSaysSo) {
  Boot();
  auto* deck = world_->FindFirst<game::AchievementGenerator>();
  // Checked from left to right, so front() is not called on an empty deck.
  ASSERT_TRUE(deck != nullptr && !deck->achievementitems.empty() && deck->achievementitems.front());
  // Changes the deck's own first card through a reference, so that the game itself offers it: not
  // yet met, for the Challenge mode and for the ball in use. The last checks confirm that this
  // very card became the active one.
  AchievementItem& card = *deck->achievementitems.front();
  card.isUnlocked = false;
  card.gameModes = game::GameModes::Challenge;
  card.ballName = game::BallManager::instance->activeBallName;
  ASSERT_TRUE(Press("singlePlayerButton"));
  Seconds(0.3F);
  ASSERT_TRUE(Press("challengeButton"));
  // Tests the condition before each frame, so one that already holds gives 0. After 600 frames it
  // gives up, and that value breaks all the limits below. The condition may act as well as look:
  // for Play, it is the press itself, tried again each frame until it takes.
  const auto framesUntil = [this](const std::function<bool()>& done) {
    int frames = 0;
    for (; frames < 600 && !done(); ++frames) Frames(1);
    return frames;
  };
  // At 60 frames a second the three limits are 0.9 s, 0.75 s and about 1.8 s, each counted from
  // the end of the step before.
  EXPECT_LE(framesUntil([this] { return panel_->ShownPage() == "newChallenge"; }), 54) << "the offer's first frame, in frames after the press";
  EXPECT_LE(framesUntil([this] { return Press("acceptChallengeButton"); }), 45) << "Play takes a press once its page has opened";
  EXPECT_LE(framesUntil([] { return !Game().isGameOver; }), 110) << "the level's first frame, in frames after Play";
  EXPECT_EQ(Game().activeAchievement.Get(), &card);
  const auto& prompts = game::CheerPrompts::instance->shownPrompts;
  // Must stop the test when it fails: with fewer than two prompts, the unsigned size() - 2 below
  // would wrap.
  ASSERT_GE(prompts.size(), 2U);
  EXPECT_EQ(prompts[prompts.size() - 2], "Get " + std::to_string(card.goalTarget) + (card.goalTarget < 2 ? " goal" : " goals"));
  EXPECT_EQ(prompts.back(), "Game Begins now!!!") << "the level starts with its banner";
}

// The reward that raises the level shows an interstitial promo of a shop item; tapping the promo
// takes the player home and into that shop, on that item, and the ad leaves once it may.
TEST_F(CardPages, TappingALevelUpPromoOpensTheShopOnItsItem) {
  // The second number runs one ahead of the rewards collected: the badge test below shows {2, 3}
  // as 2 of 4. So {1, 4} stands at 3 of 4, and the one reward collected here raises the level.
  Boot([](game::PlayerData& data) { data.playerLevelXP = {1.0F, 4.0F}; });
  Seconds(2.0F);  // the first interstitial loads
  PlayCard(true);
  EndLevel();
  ASSERT_TRUE(Press("collectRewardButton"));
  Frames(2);
  auto* ads = world_->FindSystem<sdk::ads::HouseAds>();
  ASSERT_NE(ads, nullptr);
  // Kept for later, because the creative's headline is compared after the ad has left the screen.
  const auto shown = ads->AdOnScreen();
  ASSERT_TRUE(shown && shown->format == sdk::ads::AdFormat::Interstitial) << "the level-up shows an interstitial";
  const std::string id = shown->creative.id;
  // The start of the id decides which shop must open. An id of any other kind stops the test at
  // the next check.
  const bool ball = id.starts_with("ball:");
  ASSERT_TRUE(ball || id.starts_with("backboard:")) << id;

  input_->InjectTap({270.0F, 900.0F});
  Frames(2);
  EXPECT_EQ(world_->Find("adFooterLabel")->GetComponent<engine::Label>()->text, "Opening the shop\u2026");
  // Long enough for the two seconds an interstitial stays up before it may close, and for the way
  // home and into the shop.
  Seconds(2.5F);
  EXPECT_FALSE(ads->AdOnScreen()) << "the ad closes as soon as it may";
  // The cast to the shared base is needed because a conditional expression cannot join pointers to
  // two unrelated panel classes. The list below needs the same.
  const game::ShopPanel* shop = ball ? static_cast<const game::ShopPanel*>(world_->FindFirst<game::BallsInventory>()) : world_->FindFirst<game::BackboardInventory>();
  const game::ShopScroller* list = ball ? static_cast<const game::ShopScroller*>(world_->FindFirst<game::BallListScroller>()) : world_->FindFirst<game::BackboardListScroller>();
  EXPECT_TRUE(shop->IsOpen());
  EXPECT_EQ(list->nameLabel->text, shown->creative.headline);
  EXPECT_EQ(panel_->ShownPage(), "none") << "the victory page went home first";
  EXPECT_TRUE(game::MenuManager::instance->isMenuShowing);
}

// The fourth reward of a level raises it: back on the menu the badge reads the new level with its
// bar empty, and a short "Level up!" covers it, popping with full motion and only fading with
// reduced motion.
TEST_F(CardPages, TheMenuShowsTheLevelAndALevelUpMoment) {
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
    // Level 2 with two of its four rewards, so the bar starts at 2 / 4 = 0.5. The first card makes
    // it three, and the second completes the four and leads to level 3 at 0 of 4.
    Boot([](game::PlayerData& data) { data.playerLevelXP = {2.0F, 3.0F}; });
    game::SaveManager::instance->accessSettings.reducedMotion = reduced;
    auto* badge = world_->FindFirst<game::PlayerLevelBadge>();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->levelLabel->text, "Level 2");
    EXPECT_EQ(badge->progressLabel->text, "2 of 4 rewards");
    EXPECT_FLOAT_EQ(badge->progressBar->fillAmount, 0.5F);

    // These are the ordinals of the two rewards, not amounts of coins.
    for (const int reward : {1, 2}) {
      PlayCard(true);
      EndLevel();
      ASSERT_TRUE(Press("collectRewardButton")) << reward;
      Seconds(1.5F);
      // An interstitial may lie over the panel after a reward. It is waited out and closed here,
      // since it would otherwise take the taps meant for the home button. The conversion to
      // std::string compares the text and not the pointers.
      if (std::string(game::GoogleAdsManager::instance->adOnScreen()) != "none") {
        Seconds(2.5F);
        ASSERT_TRUE(Press("closeAdButton"));
      }
      EXPECT_FALSE(badge->IsLevelUpShowing()) << "nothing shows while the end panel covers the menu";
      ASSERT_TRUE(Press("challengeHomeButton"));
      float largest = 0.0F;
      bool shown = false;
      // Two seconds are sampled frame by frame, because the moment may begin and end within them
      // and a single look afterwards could miss it and its largest scale.
      for (int frame = 0; frame < 120; ++frame) {
        Frames(1);
        shown = shown || badge->IsLevelUpShowing();
        largest = std::max(largest, badge->transform().localScale.x);
      }
      EXPECT_EQ(shown, reward == 2) << "only the reward that raises the level has its moment";
      if (reward == 2) {
        // Compares two truth values: with full motion the scale must pass 1.05, with reduced
        // motion it must not.
        EXPECT_EQ(largest > 1.05F, !reduced) << "the badge pops only with full motion";
      }
    }
    EXPECT_EQ(badge->levelLabel->text, "Level 3");
    EXPECT_EQ(badge->progressLabel->text, "0 of 4 rewards");
    Seconds(1.0F);
    EXPECT_FALSE(badge->IsLevelUpShowing());
    EXPECT_EQ(badge->levelUpGroup->alpha, 0.0F) << "the moment is short";
  }
}

TEST_F(CardPages, AFailedCardOffersTheAdOnlyWhenOneIsReady) {
  for (const bool ready : {true, false}) {
    SCOPED_TRACE(ready ? "ad ready" : "no ad ready");
    Boot();
    ASSERT_NE(game::GoogleAdsManager::instance, nullptr);
    PlayCard(false);
    Seconds(2.0F);  // the first loads settle
    // Set after the wait, because a load that finished later would overwrite the forced value. It
    // must also come before EndLevel, which chooses the page by it.
    game::GoogleAdsManager::instance->isRewardAdLoadedAndReadyToShow = ready;
    EndLevel();
    EXPECT_EQ(panel_->headerLabel->text, "<size=100>Failed!!");
    EXPECT_EQ(panel_->lineLabel->text, ready ? "Watch ad to continue" : "Try a different challenge?");
    EXPECT_EQ(Buttons()["watchAdToContinueButton"]["shown"], ready);
    EXPECT_EQ(Buttons()["noThanksButton"]["shown"], ready);
    EXPECT_EQ(Buttons()["retryChallengeButton"]["shown"], !ready);
    EXPECT_EQ(Buttons()["collectRewardButton"]["shown"], false);
    // Without an ad there is no offer to refuse, and the failure page has already been checked.
    if (!ready) continue;
    ASSERT_TRUE(Press("noThanksButton"));
    EXPECT_EQ(panel_->lineLabel->text, "Try a different challenge?") << "refusing the ad shows the failure page";
  }
}

TEST_F(CardPages, AWatchedAdContinuesTheSameLevelAfterTheCheer) {
  Boot();
  AchievementItem& card = PlayCard(false);
  Seconds(2.0F);
  // Forces the offer of an ad whatever the first loads brought, so that the button below is there
  // to press.
  game::GoogleAdsManager::instance->isRewardAdLoadedAndReadyToShow = true;
  EndLevel();
  ASSERT_TRUE(Press("watchAdToContinueButton"));
  EXPECT_FALSE(panel_->watchAdToContinueButton->interactable);
  EXPECT_TRUE(panel_->showRewardAdToContinue);
  // The reward is announced by hand, so the test does not depend on the countdown of an ad. The
  // press above has already set showRewardAdToContinue.
  game::GoogleAdsManager::AdRewardedBroadcast.Raise();
  Seconds(3.0F);
  EXPECT_FALSE(Game().isGameOver) << "the level continues";
  EXPECT_EQ(Game().activeAchievement.Get(), &card) << "with the same card";
  EXPECT_EQ(panel_->ShownPage(), "none");
}

TEST_F(CardPages, TheNewCardOfferNamesItsTargetInTheSingularOrPlural) {
  struct Case {
    std::int32_t target;
    GoalType type;
    const char* line;
  };
  // Targets 1 and 2 lie on either side of the change from singular to plural, and each is tried
  // with both kinds of goal.
  for (const Case& c : {Case{1, GoalType::Normal, "Get 1 goal!!"}, Case{2, GoalType::Normal, "Get 2 goals!!"},
                        Case{1, GoalType::CleanShot, "Get 1 clean shot!!"}, Case{2, GoalType::CleanShot, "Get 2 clean shots!!"}}) {
    Boot();
    AchievementItem& card = world_->CreateObject("offeredCard").AddComponent<AchievementItem>();
    card.goalTarget = c.target;
    card.goalType = c.type;
    // The card is handed straight to the panel, so no deck has to choose it and no level has to be
    // played first.
    panel_->ShowNewChallengeAvailable(card);
    EXPECT_EQ(panel_->headerLabel->text, "<size=100>Beat this!!");
    EXPECT_EQ(panel_->lineLabel->text, c.line);
    EXPECT_EQ(panel_->ShownPage(), "newChallenge");
  }
}

TEST_F(CardPages, RefusingTheOfferStartsAFreeGameOfTheChosenMode) {
  Boot();
  AchievementItem& card = world_->CreateObject("offeredCard").AddComponent<AchievementItem>();
  card.goalTarget = 2;
  // Chosen before the offer, so the end of the test can show that refusing the card keeps the
  // mode.
  Game().gameModes = game::GameModes::TimeTrail;
  panel_->ShowNewChallengeAvailable(card);
  // The page has to finish opening before its button takes a press.
  Seconds(1.5F);
  ASSERT_TRUE(Press("denyChallengeButton"));
  Seconds(1.5F);
  // Checked on both sides of the wait: 1.5 s after the refusal no level runs yet, and at 4 s it
  // does.
  EXPECT_TRUE(Game().isGameOver) << "the free game waits 2 s after the prompts";
  Seconds(2.5F);
  EXPECT_FALSE(Game().isGameOver);
  EXPECT_EQ(Game().gameModes, game::GameModes::TimeTrail);
  EXPECT_FALSE(Game().activeAchievement);
  const auto& prompts = game::CheerPrompts::instance->shownPrompts;
  // Searches the whole list, because more prompts may follow the refusal before the free game
  // starts.
  EXPECT_NE(std::find(prompts.begin(), prompts.end(), "Challenge denied"), prompts.end());
}

}  // namespace
