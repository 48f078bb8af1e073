/*
 * Boots the game scene with chosen player data and checks what the card deck deals, shows and
 * saves as time passes, cards are claimed and advertisements end. A test usually edits the saved
 * records and their time stamp before the scene starts, then moves the wall clock by hand and runs
 * frames so that the deck reacts. Cards on screen and saved records are two lists in the same
 * order, so their sizes are often checked as a pair. The last test needs no scene and looks at how
 * two worlds keep their decks apart.
 */
#include <string>
#include <vector>

#include "CardsFixture.hpp"
#include "engine/core/Log.hpp"
#include "nlohmann/json.hpp"
#include "support/SaveFileText.hpp"

namespace {

using game::PlayerData;
using CardDeck = testsupport::CardsTest;

TEST_F(CardDeck, AFreshStartDealsTenCardsSavedInDeckOrder) {
  Boot();
  ASSERT_EQ(DeckSize(), 10U);
  ASSERT_EQ(Saved().size(), 10U);
  // Card i and record i must describe the same challenge, because claims and discards remove a
  // card and its record by position.
  for (std::size_t i = 0; i < DeckSize(); ++i) {
    const game::AchievementItem& card = Card(i);
    const game::SavedAchievements& record = Saved()[i];
    EXPECT_EQ(card.goalTarget, record.goalTarget) << i;
    EXPECT_EQ(card.ballName, record.ballName) << i;
    EXPECT_EQ(card.gameModes, record.gameMode) << i;
    EXPECT_EQ(card.rewardValue, record.rewardValue) << i;
    EXPECT_EQ(card.achievementDesc->text, game::AchievementGenerator::ShortTerms(record.goalTarget, record.goalType)) << "the card shows the short form";
    // A search limited to position 0 is a prefix test: the long description has to begin with the
    // short text on the card.
    EXPECT_EQ(record.desc.rfind(card.achievementDesc->text, 0), 0U) << "the record keeps the long one: " << record.desc;
  }
  EXPECT_EQ(Deck().totalAchievementInStack, 10);
  EXPECT_EQ(Deck().availableSlots, 0);
  EXPECT_EQ(Countdown(), "Next challenge in --:--");
  EXPECT_EQ(RefillText(), "Stack full");
  EXPECT_FALSE(Deck().adButton->interactable);

  // Reading the file back shows that the new deck reached the disk and not just the player data in
  // memory.
  const auto file = nlohmann::json::parse(testsupport::ReadSaveText(game::SaveManager::instance->filePath));
  EXPECT_EQ(file["timeSinceLastAchievement"].get<std::int64_t>(), wallClockNow);
  ASSERT_EQ(file["savedAchievements"].size(), 10U);
  EXPECT_EQ(file["savedAchievements"][3]["goalTarget"].get<int>(), Card(3).goalTarget);
}

// At startup the time since the saved stamp is turned into whole intervals of 900 s, one card for
// each. With 3.4 intervals away, five saved cards become eight; with 0.5, nothing is dealt and 450
// s remain, shown as 07:30. After 10.5 intervals the deck is filled to ten, while five intervals
// on top of eight cards give thirteen.
TEST_F(CardDeck, ARestartCatchesUpOnTheTimeAway) {
  struct Case {
    const char* name;
    std::size_t saved;
    double intervalsAway;
    std::size_t cardsAfter;
    // Seconds of the interval already run when the restart is done.
    int intervalRun;
  };
  for (const Case& c : {Case{"more than ten intervals: every free slot", 5, 10.5, 10, 0}, Case{"three whole intervals, five free slots", 5, 3.4, 8, 0},
                        Case{"less than one interval", 5, 0.5, 5, kInterval / 2}, Case{"five intervals with eight saved cards", 8, 5.0, 13, 0}}) {
    SCOPED_TRACE(c.name);
    // The world of the previous case has to go before the next one boots with its own records.
    world_.reset();
    const engine::platform::Ticks now = wallClockNow;
    Boot(1, [&](PlayerData& d) {
      d.savedAchievements.assign(c.saved, Record(2));
      // The stamp lies in the past by the time away: 0.5 intervals are 450 s, converted to ticks.
      d.timeSinceLastAchievement = now - static_cast<engine::platform::Ticks>(c.intervalsAway * kInterval * kSecond);
    });
    EXPECT_EQ(DeckSize(), c.cardsAfter);
    EXPECT_EQ(Saved().size(), c.cardsAfter);
    if (c.cardsAfter < 10) {
      const int remaining = kInterval - c.intervalRun;
      EXPECT_EQ(Countdown(), fmt::format("Next challenge in {:02}:{:02}", remaining / 60, remaining % 60));
      EXPECT_EQ(RefillText(), "Refill [x" + std::to_string(10 - c.cardsAfter) + "]");
    }
    // Dealing moves the stamp to the present, so the 0.4 of an interval left over in the second
    // case is dropped and the countdown shows a full 15:00.
    if (c.cardsAfter > c.saved) {
      EXPECT_EQ(game::SaveManager::instance->playerData.timeSinceLastAchievement, now) << "a new interval began";
    }
  }
  // The deck that grew past ten: the next start keeps all thirteen and makes that the capacity.
  world_.reset();
  // No player data is passed here, so the thirteen cards come from the save that the last case
  // left behind.
  Boot();
  EXPECT_EQ(Deck().maxAchievements, 13);
  EXPECT_EQ(DeckSize(), 13U);
  EXPECT_EQ(Countdown(), "Next challenge in --:--");
}

// The label rounds up: 55.5 s into a 60 s interval leaves 4.5 s, shown as 00:05. The card is dealt
// when the full 60 s have passed, not when the label reaches a lower number.
TEST_F(CardDeck, TheCountdownRunsAnIntervalAndDealsACardAtZero) {
  Boot(1, [&](PlayerData& d) {
    d.savedAchievements.assign(7, Record(2));
    d.timeSinceLastAchievement = wallClockNow;
  });
  // Shortened after the start and before the first countdown is read, so the whole interval is
  // still ahead.
  Deck().refillChallengeEverySeconds = 60;
  Frames(1);
  EXPECT_EQ(Countdown(), "Next challenge in 01:00");
  EXPECT_EQ(RefillText(), "Refill [x3]");
  AdvanceClock(55.5);
  Frames(1);
  EXPECT_EQ(Countdown(), "Next challenge in 00:05");
  AdvanceClock(4.5);
  Frames(1);
  EXPECT_EQ(DeckSize(), 8U);
  EXPECT_EQ(Saved().size(), 8U);
  Frames(1);
  EXPECT_EQ(Countdown(), "Next challenge in 01:00") << "the new card starts the next interval";
  EXPECT_EQ(RefillText(), "Refill [x2]");
}

// While the deck is full no interval runs, whatever the saved stamp says. By the time of the claim
// the stamp is 8,000 s old, more than eight intervals; counting from it would deal a card at once
// instead of showing 15:00.
TEST_F(CardDeck, ClaimingFromAFullDeckStartsAWholeIntervalThen) {
  Boot(1, [&](PlayerData& d) {
    d.savedAchievements.assign(10, Record(2));
    d.savedAchievements[4].isUnlocked = true;
    d.timeSinceLastAchievement = wallClockNow - 5'000 * kSecond;
  });
  EXPECT_FALSE(Deck().lastSavedTime.has_value()) << "no free slot, no interval running";
  AdvanceClock(3'000);
  Card(4).CollectCoins();
  Frames(1);
  EXPECT_EQ(Countdown(), "Next challenge in 15:00");
  EXPECT_EQ(RefillText(), "Refill [x1]");
}

// A stamp ahead of the clock would give 900 + 3,600 s, a countdown of 75 minutes, if it were taken
// as it is. The deck holds the wait to one interval instead.
TEST_F(CardDeck, AClockSetBackNeverStretchesTheCountdownOrStopsRefills) {
  // Saved an hour in the future: the clock went back since.
  Boot(1, [&](PlayerData& d) {
    d.savedAchievements.assign(6, Record(2));
    d.timeSinceLastAchievement = wallClockNow + 3'600 * kSecond;
  });
  Frames(1);
  EXPECT_EQ(DeckSize(), 6U);
  EXPECT_EQ(Countdown(), "Next challenge in 15:00") << "at most one interval";
  // The clock is still 2,700 s short of the original stamp here, so this card can come only if the
  // deck has stopped waiting for that moment.
  AdvanceClock(kInterval);
  Frames(1);
  EXPECT_EQ(DeckSize(), 7U) << "refills go on";

  // Set back while the game runs.
  AdvanceClock(-7'200);
  Frames(1);
  EXPECT_EQ(Countdown(), "Next challenge in 15:00");
  AdvanceClock(kInterval);
  Frames(1);
  EXPECT_EQ(DeckSize(), 8U);
  EXPECT_EQ(game::SaveManager::instance->playerData.timeSinceLastAchievement, wallClockNow);
}

// Thirty days are 2,880 intervals, yet a running deck deals one card per jump and restarts its
// interval from the new time. This differs from a restart, which counts the intervals spent away.
// Three jumps take eight cards to nine, to ten, and then no further.
TEST_F(CardDeck, AClockSetForwardWhileRunningGivesNoMoreThanTheFreeSlots) {
  Boot(1, [&](PlayerData& d) {
    d.savedAchievements.assign(8, Record(2));
    d.timeSinceLastAchievement = wallClockNow;
  });
  AdvanceClock(30.0 * 86'400);
  Frames(10);
  EXPECT_EQ(DeckSize(), 9U) << "one card for the jump, then a new interval from now";
  AdvanceClock(30.0 * 86'400);
  Frames(10);
  AdvanceClock(30.0 * 86'400);
  Frames(10);
  EXPECT_EQ(DeckSize(), 10U) << "never past the capacity";
  EXPECT_EQ(Countdown(), "Next challenge in --:--");
}

TEST_F(CardDeck, ARefillAdvertisementFillsTheDeckAndOneThatFailsChangesNothing) {
  Boot(1, [&](PlayerData& d) {
    d.savedAchievements.assign(4, Record(2));
    d.timeSinceLastAchievement = wallClockNow;
  });
  // Half a second to the reward lets the advertisement be watched to its end within the one second
  // that follows WatchAds.
  Ads().countdown = 0.5;
  Seconds(1.0F);
  ASSERT_TRUE(game::GoogleAdsManager::instance->isRewardAdLoadedAndReadyToShow);
  Deck().WatchAds();
  EXPECT_TRUE(Deck().watchingAds);
  EXPECT_FALSE(Deck().adButton->interactable);
  Seconds(1.0F);
  EXPECT_TRUE(CloseAd());
  Frames(2);
  EXPECT_EQ(DeckSize(), 10U) << "the paid refill fills every free slot";
  EXPECT_EQ(Saved().size(), 10U);
  EXPECT_FALSE(Deck().watchingAds);

  // Each claim takes out the front card, so index 0 is a new card every time. Three claims leave
  // seven cards and room for a refill that must not happen.
  for (int claim = 0; claim < 3; ++claim) {
    Card(0).isUnlocked = true;
    Card(0).CollectCoins();
  }
  Ads().rewardedFill = 0.0;
  Seconds(2.0F);
  Deck().WatchAds();
  Seconds(2.0F);
  EXPECT_FALSE(Deck().watchingAds) << "the failed load gives the panel back";
  EXPECT_TRUE(Deck().adButton->interactable);
  EXPECT_EQ(DeckSize(), 7U);
  EXPECT_EQ(RefillText(), "Refill [x3]");
}

TEST_F(CardDeck, ARefillAdvertisementClosedBeforeItsRewardRefillsNothing) {
  Boot(1, [&](PlayerData& d) {
    d.savedAchievements.assign(4, Record(2));
    d.timeSinceLastAchievement = wallClockNow;
  });
  // The reward is five seconds away, so closing after one second comes too early for it.
  Ads().countdown = 5.0;
  Seconds(1.0F);
  Deck().WatchAds();
  Seconds(1.0F);
  ASSERT_TRUE(AdOnScreen());
  ASSERT_TRUE(CloseAd());
  // Waits beyond the five seconds, so that a reward arriving late would show up in the deck size.
  Seconds(6.0F);
  EXPECT_FALSE(Deck().watchingAds);
  EXPECT_EQ(DeckSize(), 4U);
}

TEST_F(CardDeck, InterstitialsAddOneCardWhenClosedAndFillTheDeckWhenClicked) {
  Boot(1, [&](PlayerData& d) {
    d.savedAchievements.assign(4, Record(2));
    d.timeSinceLastAchievement = wallClockNow;
  });
  Deck().OnInterstitalClosed();
  EXPECT_EQ(DeckSize(), 5U);
  Deck().OnInterstitialClicked();
  EXPECT_EQ(DeckSize(), 10U);
  EXPECT_EQ(Saved().size(), 10U);
  Deck().OnInterstitalClosed();
  Deck().OnInterstitialClicked();
  EXPECT_EQ(DeckSize(), 10U) << "a full deck takes no more";
}

// The second status comes 2.9 s after the first. At 5.8 s the label is still opaque, which holds
// only if the new text restarted the timer; 3.6 s after the second status it has faded out.
TEST_F(CardDeck, AdStatusShowsForThreeSecondsThenFades) {
  Boot();
  Deck().UpdateAdStatus("Rewarded ad loaded");
  EXPECT_EQ(Deck().adStatusLabel->text, "Ad Status: Rewarded ad loaded");
  Seconds(2.9F);
  EXPECT_FLOAT_EQ(Deck().adStatusLabel->color.a, 1.0F);
  Deck().UpdateAdStatus("Showing");
  Seconds(2.9F);
  EXPECT_FLOAT_EQ(Deck().adStatusLabel->color.a, 1.0F) << "a new status starts the three seconds again";
  Seconds(0.7F);
  EXPECT_FLOAT_EQ(Deck().adStatusLabel->color.a, 0.0F);
}

TEST_F(CardDeck, ThePanelOpensAndClosesWithItsTweens) {
  Boot();
  EXPECT_FALSE(Deck().IsPanelOpen());
  EXPECT_FLOAT_EQ(Deck().cg_AchievementPanel->alpha, 0.0F);
  Deck().OpenAchievements();
  Seconds(0.3F);
  EXPECT_TRUE(Deck().IsPanelOpen());
  EXPECT_FLOAT_EQ(Deck().cg_AchievementPanel->alpha, 1.0F);
  EXPECT_FLOAT_EQ(Deck().headerRect->anchoredPosition.x, 0.0F);
  Deck().CloseAchievements();
  Seconds(0.3F);
  EXPECT_FALSE(Deck().IsPanelOpen());
  EXPECT_FLOAT_EQ(Deck().cg_AchievementPanel->alpha, 0.0F);
  EXPECT_LT(Deck().headerRect->anchoredPosition.x, -900.0F) << "the header slides off the screen";
}

TEST_F(CardDeck, TheCardButtonWaitsForTheTutorialAndBlinksWhileTheDeckHasCards) {
  Boot(1, [](PlayerData& d) { d.isTutorialComplete = false; });
  EXPECT_FALSE(Deck().openAchievementsButton->gameObject().activeSelf());
  game::SaveManager::instance->playerData.isTutorialComplete = true;
  Deck().OnTutorialComplete();
  EXPECT_TRUE(Deck().openAchievementsButton->gameObject().activeSelf());
  EXPECT_TRUE(Deck().openAchievementButtonAnim->GetBool("BlinkButton"));
  // The flag is set at once, but the animator needs some frames to move into the state it asks
  // for.
  Seconds(0.5F);
  EXPECT_EQ(Deck().openAchievementButtonAnim->currentState(), "Blink");
}

// The deck of b is created last, so one pointer shared by both worlds would keep naming it.
// Instance has to follow the world whose Scope is open.
TEST(CardDeckWorlds, EachWorldNamesItsOwnDeck) {
  engine::World a;
  engine::World b;
  auto& first = a.CreateObject("Deck").AddComponent<game::AchievementManager>();
  auto& second = b.CreateObject("Deck").AddComponent<game::AchievementManager>();
  {
    const engine::World::Scope in(b);
    EXPECT_EQ(game::AchievementManager::Instance, &second) << "the console of a second game reads that game's deck";
  }
  const engine::World::Scope in(a);
  EXPECT_EQ(game::AchievementManager::Instance, &first);
}

}  // namespace
