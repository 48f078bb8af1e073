/*
 * Plays whole levels under a card's terms and checks when goals count towards it. BootWithCard
 * puts the card under test first in the deck, PlayFirstCard starts it through the panel, and
 * DropIn or the bot then scores. A goal has to fit the card's mode, ball, goal type and hazard
 * before it counts; reaching the target unlocks the card and ends the level. Further tests
 * continue an ended level and let the menu offer a card for a chosen mode.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "CardsFixture.hpp"
#include "game/bot/Autoplayer.hpp"
#include "game/gameplay/HazardManager.hpp"
#include "game/gameplay/CheerPrompts.hpp"
#include "game/gameplay/ScoreManager.hpp"
#include "game/gameplay/Timer.hpp"
#include "game/ui/GameStatUIController.hpp"
#include "game/ui/MenuManager.hpp"

namespace {

using game::GameModes;
using game::GoalType;
using game::HazardTypes;
using game::PlayerData;
using game::SavedAchievements;

class CardPlay : public testsupport::CardsTest {
 protected:
  // A deck whose first card has these terms; nine easy cards follow.
  void BootWithCard(const SavedAchievements& first) {
    // Ten records fill the deck, and the clock is set to now so no waiting time has built up. The
    // nine fillers are plain one-goal cards in Challenge mode, and the first is overwritten
    // afterwards.
    Boot(1, [&](PlayerData& d) {
      d.savedAchievements.assign(10, Record(1));
      d.savedAchievements[0] = first;
      d.timeSinceLastAchievement = wallClockNow;
    });
  }
  // Plays the first card from the panel and waits for its level to start.
  void PlayFirstCard() {
    // The half second lets the panel open before the button is pressed, and 3.2 s covers the
    // three-second delay before the level starts. A failed ASSERT leaves this helper only, and the
    // calling test goes on.
    Deck().OpenAchievements();
    Seconds(0.5F);
    ASSERT_TRUE(Card(0).playButton->Click());
    Seconds(3.2F);
    ASSERT_FALSE(game::GameManager::instance->isGameOver) << "the card's level runs";
  }
  // A goal dropped straight through the ring; rim: as if the shot had touched the hoop on the way.
  void DropIn(bool rim = false) {
    // The flag is set by hand before the throw because the drop, 1.5 units above the ring and
    // without speed, does not need to touch the hoop. The wait lets the ball fall through and the
    // goal register.
    Ball().isBallCollided = rim;
    Throw(HoopPosition() + glm::vec3(0.0F, 1.5F, 0.0F), glm::vec3(0.0F));
    Seconds(1.5F);
  }
  static std::string ScoreLabel() { return game::ScoreManager::instance->scoreLabel->text; }
};

TEST_F(CardPlay, TheBotPlaysANormalCardOfThreeToTheEnd) {
  BootWithCard(Record(3, GoalType::Normal, GameModes::TimeTrail));
  PlayFirstCard();
  EXPECT_EQ(ScoreLabel(), "0/3");
  std::vector<std::string> progress;
  game::bot::Autoplayer bot(*world_);
  // Goals counted before the bot starts are subtracted, so progress gets one label per new goal.
  const int before = static_cast<int>(goals.size());
  // The limit of 60 x 120 = 7200 frames ends the loop even if the bot never reaches three goals;
  // the checks below then fail instead of the test hanging.
  for (int frame = 0; frame < 60 * 120 && !game::GameManager::instance->isGameOver; ++frame) {
    bot.Think();
    Frames(1);
    if (static_cast<int>(goals.size()) - before > static_cast<int>(progress.size())) progress.push_back(ScoreLabel());
  }
  // The third goal ends the level, and the end screen clears the score off the HUD as it opens.
  EXPECT_EQ(progress, (std::vector<std::string>{"1/3", "2/3", ""}));
  EXPECT_TRUE(Card(0).isUnlocked);
  EXPECT_TRUE(Card(0).claimButton->gameObject().activeSelf());
  EXPECT_TRUE(game::GameManager::instance->isGameOver) << "a met card ends its level";
  EXPECT_TRUE(Saved()[0].isUnlocked);
  // The record booted with the text "Saved card of 3", so this also shows that meeting the card
  // rewrites its description.
  EXPECT_EQ(Saved()[0].desc, "Get 3 goals") << "saved with the card's short text";
  EXPECT_EQ(game::SaveManager::instance->playerData.savedAchievements.size(), 10U);
}

TEST_F(CardPlay, ACleanShotCardIgnoresGoalsOffTheRim) {
  BootWithCard(Record(2, GoalType::CleanShot, GameModes::Challenge));
  PlayFirstCard();
  // Drops goals from before this point, so the comparison below sees exactly the two rim shots.
  goals.clear();
  DropIn(true);
  DropIn(true);
  EXPECT_EQ(goals, (std::vector<std::int32_t>{0, 0})) << "a rim goal is worth nothing to a clean-shot card";
  EXPECT_FALSE(Card(0).isUnlocked);
  DropIn();
  EXPECT_EQ(ScoreLabel(), "1/2");
  DropIn();
  EXPECT_TRUE(Card(0).isUnlocked);
  EXPECT_TRUE(game::GameManager::instance->isGameOver);
}

TEST_F(CardPlay, AWindCardCountsOnlyGoalsInTheWind) {
  BootWithCard(Record(2, GoalType::Normal, GameModes::Challenge, "Hardwood Classic", HazardTypes::Wind, 10));
  PlayFirstCard();
  EXPECT_EQ(game::HazardManager::instance->hazardType, HazardTypes::Wind) << "the card's wind blows from the start";
  Seconds(12.0F);
  EXPECT_EQ(game::HazardManager::instance->hazardType, HazardTypes::Wind) << "and lasts the whole level";
  // The card's wind would last the whole level, so it is switched off by hand to get goals outside
  // it. Two of them equal the target of 2, so a count that ignored the wind would unlock the card
  // here.
  game::HazardManager::instance->DeactivateHazard();
  DropIn();
  DropIn();
  EXPECT_EQ(Listener().goalDuringWind, 0);
  EXPECT_FALSE(Card(0).isUnlocked) << "two goals, none in the wind";
  // With the wind back, counting starts from 0: the first goal makes 1 and the second makes 2,
  // which meets the card.
  game::HazardManager::instance->ActivateHazard(static_cast<int>(HazardTypes::Wind));
  DropIn();
  EXPECT_EQ(Listener().goalDuringWind, 1);
  EXPECT_FALSE(Card(0).isUnlocked);
  DropIn();
  EXPECT_TRUE(Card(0).isUnlocked);
}

TEST_F(CardPlay, ACardOfAnotherModeOrBallIsNeverMet) {
  struct Case {
    const char* name;
    SavedAchievements card;
    GameModes played;
  };
  // Each case differs from the played level in one term. The first has the right mode and a
  // foreign ball, the second the right ball and a foreign mode.
  for (const Case& c : {Case{"another ball", Record(1, GoalType::Normal, GameModes::Challenge, "Beach Bum"), GameModes::Challenge},
                        Case{"another mode", Record(1, GoalType::Normal, GameModes::TimeTrail), GameModes::Challenge}}) {
    SCOPED_TRACE(c.name);
    world_.reset();
    BootWithCard(c.card);
    // The card is the active one, but the level runs with the equipped ball in another set-up.
    game::GameManager::instance->activeAchievement = world_->MakeRef<game::AchievementTerms>(Card(0));
    StartLevel(c.played);
    // Three goals against a target of 1, so a single goal wrongly counted would unlock the card.
    for (int goal = 0; goal < 3; ++goal) DropIn();
    EXPECT_FALSE(Card(0).isUnlocked);
    EXPECT_FALSE(Saved()[0].isUnlocked);
    EXPECT_FALSE(game::GameManager::instance->isGameOver);
  }
}

TEST_F(CardPlay, AContinuedTimeTrialCardGetsAWholeNewMinuteUnderItsHazard) {
  BootWithCard(Record(3, GoalType::Normal, GameModes::TimeTrail, "Hardwood Classic", HazardTypes::Gravity, 15));
  PlayFirstCard();
  game::Timer& timer = *world_->FindFirst<game::Timer>();
  Seconds(20.0F);
  // Makes sure that time has really run down, so the full time after continuing can only come from
  // a reset.
  EXPECT_LT(timer.totalTime, 45.0);
  game::GameManager::instance->LevelEnded();
  // Ending the level clears the hazard, so finding Gravity again after LevelContinued shows that
  // it was switched on anew.
  EXPECT_EQ(game::HazardManager::instance->hazardType, HazardTypes::None);
  game::GameManager::instance->LevelContinued();
  EXPECT_DOUBLE_EQ(timer.totalTime, timer.StartingTime());
  EXPECT_TRUE(timer.isCounting);
  EXPECT_EQ(game::HazardManager::instance->hazardType, HazardTypes::Gravity) << "the card's hazard is back for the rest of the level";
}

TEST_F(CardPlay, AContinuedCardLevelKeepsItsCount) {
  BootWithCard(Record(3, GoalType::Normal, GameModes::Challenge));
  PlayFirstCard();
  DropIn();
  DropIn();
  game::GameManager::instance->LevelEnded();
  game::GameManager::instance->LevelContinued();
  EXPECT_EQ(ScoreLabel(), "2/3");
  Frames(30);
  // One more goal is enough, 2 + 1 = 3, because the count survived the end of the level.
  DropIn();
  EXPECT_TRUE(Card(0).isUnlocked);
}

TEST_F(CardPlay, ChoosingAModeOffersTheFirstOpenCardForThatModeAndBall) {
  struct Case {
    const char* name;
    bool fits;
  };
  for (const Case& c : {Case{"a fitting card", true}, Case{"none fits", false}}) {
    SCOPED_TRACE(c.name);
    world_.reset();
    Boot(1, [&](PlayerData& d) {
      SavedAchievements met = Record(1);
      met.isUnlocked = true;
      // The cards before the fitting one each fail for one reason: already met, wrong mode, wrong
      // ball. That puts the fitting card at index 3.
      d.savedAchievements = {met, Record(2, GoalType::Normal, GameModes::TimeTrail), Record(2, GoalType::Normal, GameModes::Challenge, "Beach Bum")};
      if (c.fits) d.savedAchievements.push_back(Record(4, GoalType::Normal, GameModes::Challenge, "Hardwood Classic", HazardTypes::Gravity, 20));
      // In the fitting case this card suits the mode and ball too, but it comes later, so it shows
      // that the first match wins. In the other case its mode is changed so that nothing fits.
      d.savedAchievements.push_back(Record(5));
      if (!c.fits) d.savedAchievements.back().gameMode = GameModes::TimeTrail;
      d.timeSinceLastAchievement = wallClockNow;
    });
    game::MenuManager::instance->PromptGameModeDecision(GameModes::Challenge);
    Seconds(2.5F);
    if (c.fits) {
      // The stat panel offers the card; accepting it starts its level.
      game::GameStatUIController* panel = game::GameStatUIController::instance;
      EXPECT_EQ(panel->ShownPage(), "newChallenge");
      EXPECT_EQ(panel->headerLabel->text, "<size=100>Beat this!!");
      EXPECT_EQ(panel->lineLabel->text, "Get 4 goals!!");
      ASSERT_TRUE(panel->acceptChallengeButton->Click());
    }
    // Long enough for either way in: the accepted card's level, or the plain level that starts
    // when nothing is offered.
    Seconds(4.0F);
    const auto& shown = game::CheerPrompts::instance->shownPrompts;
    const auto& queued = game::CheerPrompts::instance->cheerPromptsStack;
    std::vector<std::string> spoken(shown.begin(), shown.end());
    spoken.insert(spoken.end(), queued.begin(), queued.end());
    const bool offered = std::find(spoken.begin(), spoken.end(), "New Challenge available") != spoken.end();
    EXPECT_EQ(offered, c.fits);
    ASSERT_FALSE(game::GameManager::instance->isGameOver);
    if (c.fits) {
      EXPECT_EQ(game::GameManager::instance->activeAchievement.Get(), &Card(3)) << "the first open card of the mode and ball";
      EXPECT_EQ(game::HazardManager::instance->hazardType, HazardTypes::Gravity);
      EXPECT_EQ(ScoreLabel(), "0/4");
    } else {
      EXPECT_FALSE(game::GameManager::instance->activeAchievement);
      EXPECT_NE(std::find(spoken.begin(), spoken.end(), "Beat your highscore"), spoken.end());
    }
  }
}

}  // namespace
