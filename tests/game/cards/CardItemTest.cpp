/*
 * Drives single cards through their buttons, the pointer and direct calls, and checks what a
 * claim, a hold, a discard or a start does to the deck, the save and the game. BootDeck gives ten
 * cards that differ in their target, so a test can tell which one has gone. Tests that touch the
 * screen open the panel first and read positions afterwards. Removing a card shifts the later ones
 * down by one index, so tests that follow one card take its handle or target beforehand. A removed
 * card leaves the lists first and its object disappears later, which is why some tests wait two
 * seconds more.
 */
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "CardsFixture.hpp"
#include "engine/core/Log.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/ScrollList.hpp"
#include "engine/ui/UiLayout.hpp"
#include "game/gameplay/BallManager.hpp"
#include "game/gameplay/CheerPrompts.hpp"
#include "game/gameplay/ScoreManager.hpp"
#include "game/shop/BallListScroller.hpp"

namespace {

using game::PlayerData;
using game::SavedAchievements;

// Adds a known deck, pointer positions and log counts to the card fixture.
class CardItem : public testsupport::CardsTest {
 protected:
  // A deck of ten saved cards; card i asks for i + 1 goals.
  void BootDeck(const std::function<void(std::vector<SavedAchievements>&)>& adjust = {}) {
    // The adjust function runs after the ten records are built and before the scene reads them, so
    // the cards are made from the edited values. Without an edit a card pays as much as its
    // target, since Record falls back to the target when no reward is given: card 4 asks for 5
    // goals and pays 5 coins.
    Boot(1, [&](PlayerData& d) {
      d.savedAchievements.clear();
      for (int i = 0; i < 10; ++i) d.savedAchievements.push_back(Record(i + 1));
      if (adjust) adjust(d.savedAchievements);
      // Saved at this very moment, so the start has no time away to catch up with.
      d.timeSinceLastAchievement = wallClockNow;
    });
  }
  // The object must have a place in the canvas layout, as the result is used unchecked. The point
  // is valid for the current layout only: once the list has scrolled, it has to be asked for
  // again.
  [[nodiscard]] glm::vec2 CentreOf(const engine::GameObject& object) const {
    return engine::Place(object, engine::EventSystem::For(*world_).screen())->ScreenBounds().center();
  }
  [[nodiscard]] engine::Input& Pointer() const { return *world_->FindSystem<engine::Input>(); }
  // Counts lines that contain the text, over the log since it was last cleared. A test that needs
  // an exact count for one action clears the log first.
  [[nodiscard]] static int LogCount(const std::string& text) {
    const std::vector<std::string> lines = engine::log::Recent();
    return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; }));
  }
  // Half a second lets the opening tween finish, so that positions read afterwards stay where they
  // are.
  void OpenPanel() {
    Deck().OpenAchievements();
    Seconds(0.5F);
  }
};

// The balance goes from 20 to 20 + 15 = 35 in the manager and in the save, and experience rises
// from 1 to 2. The record is erased at once, while the card's object lives on until its removal
// sequence ends.
TEST_F(CardItem, ClaimingPaysTheRewardAndExperienceAndRemovesExactlyThatCard) {
  BootDeck([](std::vector<SavedAchievements>& cards) {
    cards[4].rewardValue = 15;
    cards[4].isUnlocked = true;
  });
  game::GameManager& gm = *game::GameManager::instance;
  gm.TotalCoinsCollected(20);
  const std::vector<SavedAchievements> before = Saved();
  // Taken before the claim, because afterwards index 4 belongs to the next card.
  const engine::ObjectHandle claimed = Card(4).gameObject().handle();
  ASSERT_TRUE(Card(4).claimButton->gameObject().activeSelf()) << "a met card offers its claim";
  EXPECT_FALSE(Card(4).playButton->gameObject().activeSelf());

  OpenPanel();
  ASSERT_TRUE(Card(4).claimButton->Click());
  EXPECT_EQ(gm.totalCoinsCollected, 35);
  EXPECT_EQ(game::SaveManager::instance->playerData.totalCoinsCollected, 35);
  EXPECT_EQ(gm.levelXP, 2);
  EXPECT_EQ(Deck().totalAchievementInStack, 9);
  EXPECT_EQ(Deck().availableSlots, 1);
  std::vector<SavedAchievements> expected = before;
  expected.erase(expected.begin() + 4);
  EXPECT_EQ(Saved(), expected) << "that record goes, the others keep their order";
  ASSERT_EQ(DeckSize(), 9U);
  for (std::size_t i = 0; i < DeckSize(); ++i) EXPECT_EQ(Card(i).goalTarget, expected[i].goalTarget);
  Seconds(2.2F);
  EXPECT_EQ(world_->Resolve(claimed), nullptr) << "the removal sequence ends with the card gone";
}

// The reward is read from the save and may be any 32-bit number. A claim stops at the largest
// balance instead of overflowing: 100 plus the maximum stays at the maximum, and -500 counts as
// nothing.
TEST_F(CardItem, ARewardFromAnEditedSaveNeverWrapsTheBalance) {
  BootDeck([](std::vector<SavedAchievements>& cards) {
    cards[0].rewardValue = std::numeric_limits<std::int32_t>::max();
    cards[0].isUnlocked = true;
    cards[1].rewardValue = -500;
    cards[1].isUnlocked = true;
  });
  game::GameManager& gm = *game::GameManager::instance;
  gm.TotalCoinsCollected(100);
  // Card 1 is claimed first because claiming card 0 would move it to index 0.
  Card(1).CollectCoins();
  EXPECT_EQ(gm.totalCoinsCollected, 100) << "a negative reward takes nothing";
  Card(0).CollectCoins();
  EXPECT_EQ(gm.totalCoinsCollected, std::numeric_limits<std::int32_t>::max());
}

// Experience starts at 1 and goes to 2, 3 and 4 with the first three claims. The fourth raises the
// level to 2 and sets experience back to 1. The save keeps the pair as x for the level and y for
// the experience.
TEST_F(CardItem, EveryFourthClaimRaisesThePlayerLevel) {
  BootDeck([](std::vector<SavedAchievements>& cards) {
    for (auto& card : cards) card.isUnlocked = true;
  });
  game::GameManager& gm = *game::GameManager::instance;
  const std::vector<std::int32_t> levels{1, 1, 1, 2};
  for (std::size_t claim = 0; claim < levels.size(); ++claim) {
    Card(0).CollectCoins();
    EXPECT_EQ(gm.playerLevel, levels[claim]) << "claim " << claim + 1;
  }
  EXPECT_EQ(gm.levelXP, 1);
  EXPECT_EQ(game::SaveManager::instance->playerData.playerLevelXP, glm::vec2(2.0F, 1.0F));
}

TEST_F(CardItem, HoldingACardShowsItsBarAndAsksForOneAdvertisementAtTwoSeconds) {
  struct Case {
    float seconds;
    bool instruction;
    float fill;
    int requests;
  };
  for (const Case& c : {Case{0.4F, false, 0.0F, 0}, Case{1.0F, true, 0.5F, 0}, Case{1.6F, true, 0.8F, 0}, Case{4.0F, false, 1.0F, 1}}) {
    SCOPED_TRACE(c.seconds);
    world_.reset();
    BootDeck();
    OpenPanel();
    // Cleared after the panel is open, so the count below covers this hold alone.
    engine::log::ClearRecent();
    game::AchievementItem& card = Card(0);
    const glm::vec2 at = CentreOf(card.gameObject());
    Pointer().InjectPointerDown(at);
    Seconds(c.seconds);
    const nlohmann::ordered_json shown = [&] {
      nlohmann::ordered_json json;
      card.WriteCard(json);
      return json;
    }();
    EXPECT_EQ(shown["holdInstruction"].get<bool>(), c.instruction) << "the instruction hides again once the hold has fired";
    // A fill of 0 in the table means that the bar is not checked for that case.
    if (c.fill > 0.0F) {
      EXPECT_NEAR(card.orangePanel->fillAmount, c.fill, 0.02F);
    }
    EXPECT_EQ(LogCount("Touch and hold event detected!"), c.requests);
    Pointer().InjectPointerUp(at);
    Frames(2);
    EXPECT_FALSE(card.isPointerDown);
    EXPECT_FLOAT_EQ(card.touchAndHoldTimer, 0.0F);
  }
}

// The finger goes down on a play button and moves 12 x 25 = 300 pixels, one step per frame, so the
// list sees a drag and not a single jump. The movement must cancel both the click and the hold.
TEST_F(CardItem, ASwipeScrollsTheListAndClicksNothing) {
  BootDeck();
  OpenPanel();
  const auto* list = world_->FindFirst<engine::ScrollList>();
  ASSERT_NE(list, nullptr);
  ASSERT_GT(list->MaxOffset(), 0.0F) << "ten cards do not fit the window";
  game::AchievementItem& card = Card(1);
  glm::vec2 at = CentreOf(card.playButton->gameObject());
  Pointer().InjectPointerDown(at);
  Frames(1);
  for (int step = 0; step < 12; ++step) {
    at.y += 25.0F;
    Pointer().InjectPointerMove(at);
    Frames(1);
  }
  Pointer().InjectPointerUp(at);
  // A card starts its game three seconds after its play button is pressed, so a wrong click would
  // have ended isGameOver by now.
  Seconds(3.5F);
  EXPECT_GT(list->scrollOffset, 100.0F);
  EXPECT_TRUE(game::GameManager::instance->isGameOver) << "the play button under the swipe was not pressed";
  EXPECT_EQ(LogCount("Touch and hold event detected!"), 0);

  // A hold on a card does not move the list.
  const float offset = list->scrollOffset;
  // The list has moved, so the position of card 2 is worked out anew.
  const glm::vec2 held = CentreOf(Card(2).gameObject());
  Pointer().InjectPointerDown(held);
  Seconds(1.0F);
  EXPECT_FLOAT_EQ(list->scrollOffset, offset);
  EXPECT_TRUE(Card(2).isPointerDown);
  Pointer().InjectPointerUp(held);
  Frames(1);
}

// A card is marked by a reference to itself in achievementItemToDiscard. The reward call on card
// 5, which has no mark, must change nothing; the same call on card 3 removes it and its record.
TEST_F(CardItem, ADiscardThatPaysRemovesTheCardAndFreesItsSlot) {
  BootDeck();
  Seconds(0.5F);  // the analytics log takes events once its dependency check is back
  const engine::ObjectHandle discarded = Card(3).gameObject().handle();
  std::vector<SavedAchievements> expected = Saved();
  expected.erase(expected.begin() + 3);
  Card(3).achievementItemToDiscard = world_->MakeRef(Card(3));
  Card(5).RewardAdWatchSuccess();
  EXPECT_EQ(DeckSize(), 10U) << "only the marked card answers the reward";
  Card(3).RewardAdWatchSuccess();
  Frames(2);
  EXPECT_EQ(Saved(), expected);
  EXPECT_EQ(DeckSize(), 9U);
  EXPECT_EQ(Deck().totalAchievementInStack, 9);
  EXPECT_EQ(Deck().availableSlots, 1);
  EXPECT_FALSE(Deck().watchingAds);
  EXPECT_EQ(EventCount("Achievement_Deleted"), 1);
  Seconds(2.2F);
  EXPECT_EQ(world_->Resolve(discarded), nullptr);
}

// Goes the whole way that the previous test shortens: the hold, the advertisement it brings up,
// the reward after half a second, the close and the removal.
TEST_F(CardItem, HoldingForTwoSecondsAndWatchingTheAdvertisementDiscardsTheCard) {
  BootDeck();
  Ads().countdown = 0.5;
  OpenPanel();
  const engine::ObjectHandle held = Card(2).gameObject().handle();
  // Targets run from 1 to 10 without repeats, so the absence of this one from the save proves that
  // the held card was removed and not a neighbour.
  const int target = Card(2).goalTarget;
  const glm::vec2 at = CentreOf(Card(2).gameObject());
  Pointer().InjectPointerDown(at);
  Seconds(2.2F);
  Pointer().InjectPointerUp(at);
  Frames(1);
  ASSERT_TRUE(AdOnScreen());
  Seconds(1.0F);
  EXPECT_TRUE(CloseAd());
  Seconds(2.5F);
  EXPECT_EQ(world_->Resolve(held), nullptr);
  EXPECT_EQ(DeckSize(), 9U);
  for (const SavedAchievements& card : Saved()) EXPECT_NE(card.goalTarget, target);
}

// A card stays marked only while its own advertisement is coming: otherwise the next reward, paid for
// something else, would throw it away.
TEST_F(CardItem, ADiscardThatDoesNotPayLeavesNoMarkBehind) {
  // Four ways for the advertisement to end without paying for the discard: none can be loaded, it
  // is closed before the reward, a deck refill is requested instead, or the panel closes while it
  // is coming.
  enum class Ending { LoadFails, ClosedEarly, RefillAsked, PanelClosed };
  for (const Ending ending : {Ending::LoadFails, Ending::ClosedEarly, Ending::RefillAsked, Ending::PanelClosed}) {
    SCOPED_TRACE(static_cast<int>(ending));
    world_.reset();
    engine::log::ClearRecent();
    BootDeck();
    // Five seconds to the reward, so the early close after about one second falls before it.
    Ads().countdown = 5.0;
    Seconds(1.0F);
    if (ending == Ending::LoadFails) {
      // The ready advertisement expires, and no new one comes.
      Ads().rewardedFill = 0.0;
      game::GoogleAdsManager::instance->isRewardAdLoadedAndReadyToShow = false;
    }
    OpenPanel();
    const glm::vec2 at = CentreOf(Card(1).gameObject());
    Pointer().InjectPointerDown(at);
    Seconds(2.1F);
    Pointer().InjectPointerUp(at);
    Frames(1);
    // Without this check a hold that missed the card would pass the test, as no mark would ever
    // have been set.
    ASSERT_EQ(LogCount("Touch and hold event detected!"), 1) << "the hold reached the card";
    switch (ending) {
      case Ending::LoadFails:
        Seconds(2.0F);
        break;
      case Ending::ClosedEarly:
        Seconds(1.0F);
        ASSERT_TRUE(AdOnScreen());
        ASSERT_TRUE(CloseAd());
        Frames(2);
        break;
      case Ending::RefillAsked:
        // No time passes between the hold and this check, so the request is still open when the
        // refill takes its place.
        EXPECT_TRUE(Card(1).IsMarkedForDiscard()) << "marked while its advertisement is coming";
        Deck().WatchAds();
        break;
      case Ending::PanelClosed:
        Deck().CloseAchievements();
        Seconds(0.5F);
        break;
    }
    EXPECT_FALSE(Card(1).IsMarkedForDiscard());
    // A later reward, paid for something else, leaves the card where it is.
    Card(1).RewardAdWatchSuccess();
    Frames(2);
    EXPECT_EQ(DeckSize(), 10U);
  }
}

TEST_F(CardItem, ACardWhoseBallIsNotOwnedDoesNotStart) {
  BootDeck([](std::vector<SavedAchievements>& cards) { cards[0].ballName = "Beach Bum"; });
  OpenPanel();
  Card(0).playButton->Click();
  EXPECT_EQ(Card(0).promptLabel->text, "Beach Bum is not purchased.");
  EXPECT_FLOAT_EQ(Card(0).promptGroup->alpha, 1.0F);
  // Longer than the three seconds between a play press and the start of a game, so a start that
  // was merely delayed would be noticed.
  Seconds(3.5F);
  EXPECT_TRUE(game::GameManager::instance->isGameOver);
  EXPECT_FALSE(game::GameManager::instance->activeAchievement);
  EXPECT_FLOAT_EQ(Card(0).promptGroup->alpha, 0.0F) << "the prompt fades after 2 s";
}

// The prompt's dark bar holds its text, short or long, and stays on the card.
TEST_F(CardItem, TheNotPurchasedPromptsBarHoldsItsText) {
  for (const char* ball : {"Moon Rock", "Bubblegum Bouncer"}) {
    SCOPED_TRACE(ball);
    BootDeck([ball](std::vector<SavedAchievements>& cards) { cards[0].ballName = ball; });
    OpenPanel();
    Card(0).playButton->Click();
    ASSERT_EQ(Card(0).promptLabel->text, std::string(ball) + " is not purchased.");
    const engine::UiScreen& screen = engine::EventSystem::For(*world_).screen();
    const auto bar = engine::Place(Card(0).promptGroup->gameObject(), screen);
    const auto card = engine::Place(Card(0).gameObject(), screen);
    ASSERT_TRUE(bar && card);
    EXPECT_LT(Card(0).promptLabel->PreferredSize().x, bar->rect.size().x) << "the text inside its bar";
    EXPECT_LE(bar->rect.size().x, card->rect.size().x) << "the bar inside its card";
    // Each name needs a fresh fixture within one test. SetUp follows TearDown because the test
    // runner calls TearDown once more after the body.
    TearDown();
    SetUp();
  }
}

TEST_F(CardItem, PlayingACardSpeaksItsTargetAndStartsItsModeWithItsBallThreeSecondsLater) {
  BootDeck([](std::vector<SavedAchievements>& cards) {
    cards[0] = Record(1, game::GoalType::CleanShot, game::GameModes::TimeTrail, "Beach Bum");
  });
  game::SaveManager::instance->playerData.purchasedBalls.push_back("Beach Bum");
  // The scene's ball shop read the purchases at its first frame; it learns of this one as a purchase would tell it.
  for (const auto& ball : world_->FindFirst<game::BallListScroller>()->balls) {
    if (ball->ballName == "Beach Bum") ball->isPurchased = true;
  }
  OpenPanel();
  Card(0).playButton->Click();
  EXPECT_FALSE(Deck().IsPanelOpen());
  // The ball changes at the press itself; the mode and the target wait for the start.
  EXPECT_EQ(game::BallManager::instance->activeBallName, "Beach Bum");
  Seconds(2.9F);
  EXPECT_TRUE(game::GameManager::instance->isGameOver);
  // How many prompts have already been spoken after 2.9 s does not matter here, so shown and
  // waiting ones are searched together.
  const auto& shown = game::CheerPrompts::instance->shownPrompts;
  const auto& queued = game::CheerPrompts::instance->cheerPromptsStack;
  std::vector<std::string> spoken(shown.begin(), shown.end());
  spoken.insert(spoken.end(), queued.begin(), queued.end());
  EXPECT_NE(std::find(spoken.begin(), spoken.end(), "Get 1 clean shot"), spoken.end());
  EXPECT_NE(std::find(spoken.begin(), spoken.end(), "Game Begins now!!!"), spoken.end());
  // The total is now 3.1 s, just past the start that had not happened at 2.9 s.
  Seconds(0.2F);
  EXPECT_FALSE(game::GameManager::instance->isGameOver);
  EXPECT_EQ(game::GameManager::instance->gameModes, game::GameModes::TimeTrail);
  EXPECT_EQ(game::ScoreManager::instance->scoreLabel->text, "0/1");
  EXPECT_EQ(Listener().activeAchievement.Get(), &Card(0));
}

}  // namespace
