/*
 * Plays short levels on the real play field and checks how a Challenge level's tap budget is
 * spent, refilled and ended. Taps enter through the scene's injected input and goals through the
 * hoop's broadcast, so the ball need not reach the hoop for a goal to count. Game time passes only
 * while a test runs frames, so each step must be followed by enough seconds for the ball to land
 * or a panel to settle.
 */
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "ModesTestScene.hpp"

namespace {

using game::GameModes;
using game::test::ModesTestScene;

// Taps until the budget is spent; each waits for the ball to come back down first.
void SpendBudget(ModesTestScene& s) {
  // Expects a full budget and no goal on the way. The wait after the last tap covers the final
  // landing, which is what ends the level.
  for (int tap = 0; tap < s.modes->maxTapCount; ++tap) {
    s.Tap();
    s.Seconds(2.0);
  }
}

TEST(GameModeManager, TheLastTapWaitsForTheLandingAndAGoalOnThatFlightSavesTheLevel) {
  for (const bool goalOnLastFlight : {false, true}) {
    SCOPED_TRACE(goalOnLastFlight ? "goal on the last flight" : "no goal");
    ModesTestScene s;
    s.Start(GameModes::Challenge);
    EXPECT_EQ(s.modes->tapCountLeft, 10);
    EXPECT_EQ(s.modes->tapLeftLabel->text, "10");
    // Nine taps rather than ten, so the last one can be looked at on its own: 10 - 9 leaves 1, and
    // the ring stands at 9 / 10 = 0.9.
    for (int tap = 1; tap < 10; ++tap) {
      s.Tap();
      s.Seconds(2.0);
    }
    EXPECT_EQ(s.modes->tapCountLeft, 1);
    EXPECT_EQ(s.modes->tapLeftLabel->text, "1");
    EXPECT_NEAR(s.modes->tapCountCircle->fillAmount, 0.9F, 1e-4F) << "the ring shows the share spent";

    s.Tap();
    EXPECT_EQ(s.modes->tapCountLeft, 0);
    EXPECT_TRUE(s.modes->waitForBallToGround);
    EXPECT_FALSE(s.ball->isBallInputActive) << "the tenth tap switches the input off";
    // Long enough to be well into the flight, short enough that the ball has not landed. The two
    // seconds further down then cover the landing.
    s.Seconds(0.3);
    EXPECT_FALSE(s.gm->isGameOver) << "the ball is still in the air";
    // A goal worth 0 points still refills the budget, so the rescue depends on the goal and not on
    // its value.
    if (goalOnLastFlight) ModesTestScene::Goal(0);
    s.Seconds(2.0);

    EXPECT_EQ(s.gm->isGameOver, !goalOnLastFlight);
    EXPECT_EQ(s.modes->tapCountLeft, goalOnLastFlight ? 10 : 0);
    EXPECT_EQ(s.ball->isBallInputActive, goalOnLastFlight);
    EXPECT_FALSE(s.modes->waitForBallToGround);
    if (goalOnLastFlight) {
      EXPECT_EQ(s.modes->tapLeftLabel->text, "10");
      EXPECT_FLOAT_EQ(s.modes->tapCountCircle->fillAmount, 0.0F);
      s.Tap();
      EXPECT_EQ(s.modes->tapCountLeft, 9) << "taps work again";
    } else {
      EXPECT_FLOAT_EQ(s.modes->cg_challengeCount->alpha, 0.0F) << "the counter goes at the level's end";
    }
  }
}

TEST(GameModeManager, TapsCountOnlyInChallengeOutsideTheTutorial) {
  struct Case {
    const char* name;
    GameModes mode;
    bool tutorialComplete;
  };
  // The tutorial case runs in Challenge mode, so the unfinished tutorial alone must keep its taps
  // from counting.
  for (const Case& c : {Case{"tutorial", GameModes::Challenge, false}, Case{"time trial", GameModes::TimeTrail, true},
                        Case{"practice", GameModes::Practice, true}}) {
    SCOPED_TRACE(c.name);
    ModesTestScene s;
    s.SetTutorialComplete(c.tutorialComplete);
    s.Start(c.mode);
    const int before = s.modes->tapCountLeft;
    // Two taps more than Challenge's budget of 10: if they were counted, the level would run out
    // and end inside this loop.
    for (int tap = 0; tap < 12; ++tap) {
      s.Tap();
      s.Seconds(2.0);
    }
    ModesTestScene::Goal();
    s.Frames(1);
    EXPECT_EQ(s.modes->tapCountLeft, before);
    EXPECT_FALSE(s.modes->waitForBallToGround);
    EXPECT_TRUE(s.ball->isBallInputActive);
    EXPECT_FALSE(s.gm->isGameOver) << "running out of taps never ends this level";
    EXPECT_FLOAT_EQ(s.modes->cg_challengeCount->alpha, 0.0F) << "no counter is shown";
  }
}

TEST(GameModeManager, EachModeShowsItsOwnPanelAndAContinuedLevelHasAFullBudget) {
  ModesTestScene s;
  s.Start(GameModes::TimeTrail);
  s.Seconds(0.5);
  EXPECT_FLOAT_EQ(s.modes->cg_timer->alpha, 1.0F);
  EXPECT_FLOAT_EQ(s.modes->cg_challengeCount->alpha, 0.0F);
  s.gm->LevelEnded();
  s.Seconds(0.5);
  EXPECT_FLOAT_EQ(s.modes->cg_timer->alpha, 0.0F) << "no stale clock behind the summary and the menus";

  // The same scene goes on from mode to mode, so a panel left over from the level before would
  // show up here.
  s.Start(GameModes::Challenge);
  s.Seconds(0.5);
  EXPECT_FLOAT_EQ(s.modes->cg_timer->alpha, 0.0F);
  EXPECT_FLOAT_EQ(s.modes->cg_challengeCount->alpha, 1.0F);
  EXPECT_TRUE(s.modes->tapCountCircle->enabled());
  // Continuing needs a level that has ended, so the budget is run down to 0 first. The refill to
  // 10 is then a visible change.
  SpendBudget(s);
  ASSERT_TRUE(s.gm->isGameOver);

  s.gm->LevelContinued();
  EXPECT_EQ(s.modes->tapCountLeft, 10);
  EXPECT_FLOAT_EQ(s.modes->tapCountCircle->fillAmount, 0.0F);
  s.Tap();
  EXPECT_EQ(s.modes->tapCountLeft, 9);

  s.Start(GameModes::Practice);
  s.Seconds(0.5);
  EXPECT_FLOAT_EQ(s.modes->cg_timer->alpha, 0.0F);
  EXPECT_FLOAT_EQ(s.modes->cg_challengeCount->alpha, 0.0F);
  EXPECT_FALSE(s.modes->tapCountCircle->enabled());
}

}  // namespace
