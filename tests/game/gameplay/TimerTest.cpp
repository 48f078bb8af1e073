/*
 * Checks the Time Trial clock by running whole frames in a small scene and counting how many pass
 * before the level ends. At 60 frames a second the counts are exact, so goals, pauses and other
 * modes show up as time gained, frozen or untouched.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Label.hpp"
#include "ModesTestScene.hpp"

namespace {

using game::GameModes;
using game::test::ModesTestScene;

// Runs whole frames until the level ends; how many it took.
int FramesUntilLevelEnds(ModesTestScene& s, int limit) {
  // Counts from 1, so the result includes the frame in which the level ended; -1 means the limit
  // passed first.
  for (int frame = 1; frame <= limit; ++frame) {
    s.Frames(1);
    if (s.gm->isGameOver) return frame;
  }
  return -1;
}

TEST(Timer, ATimeTrialWithoutGoalsEndsAtZeroAfterExactlyItsTime) {
  struct Case {
    int minutes;
    int seconds;
    const char* shownAtStart;
  };
  for (const Case& c : {Case{1, 0, "01 : 00"}, Case{0, 7, "00 : 07"}}) {
    SCOPED_TRACE(c.shownAtStart);
    ModesTestScene s;
    s.timer->minutes = c.minutes;
    s.timer->seconds = c.seconds;
    s.Start(GameModes::TimeTrail);
    EXPECT_EQ(s.timer->timerText->text, c.shownAtStart);
    // 1:00 gives 3600 frames and 0:07 gives 420; the 10 spare frames let a late end show its
    // count.
    const int frames = (c.minutes * 60 + c.seconds) * 60;
    EXPECT_EQ(FramesUntilLevelEnds(s, frames + 10), frames);
    EXPECT_EQ(s.timer->timerText->text, "00 : 00");
    EXPECT_EQ(s.timer->totalTime, 0.0);
    EXPECT_FALSE(s.timer->isCounting);
  }
}

TEST(Timer, TheLabelShowsWholeMinutesAndSecondsWithTwoDigitsEach) {
  ModesTestScene s;
  for (const auto& [seconds, shown] : {std::pair{60.0, "01 : 00"}, std::pair{7.9, "00 : 07"}, std::pair{59.99, "00 : 59"}, std::pair{0.0, "00 : 00"},
                                       std::pair{605.0, "10 : 05"}}) {
    s.timer->totalTime = seconds;
    s.timer->UpdateTimerDisplay();
    EXPECT_EQ(s.timer->timerText->text, std::string(shown)) << seconds;
  }
}

TEST(Timer, AGoalAddsItsValueInSecondsAndAPauseStopsTheClock) {
  ModesTestScene s;
  s.Start(GameModes::TimeTrail);
  s.Seconds(10.0);
  ModesTestScene::Goal(3);  // a clean shot worth 3
  // 60 - 10 + 3 = 53 seconds; one frame later 52.98 is cut down to 52.
  EXPECT_NEAR(s.timer->totalTime, 53.0, 1e-4);
  s.Frames(1);
  EXPECT_EQ(s.timer->timerText->text, "00 : 52");

  s.Pause(true);
  const double left = s.timer->totalTime;
  s.Seconds(120.0);
  EXPECT_EQ(s.timer->totalTime, left) << "not a moment passes while paused";
  EXPECT_FALSE(s.gm->isGameOver);
  s.Pause(false);
  // 53 * 60 = 3180 frames, less the one already run before the pause.
  EXPECT_EQ(FramesUntilLevelEnds(s, 60 * 60), 53 * 60 - 1);
}

TEST(Timer, OtherModesHideThePanelAndLeaveTheClockAlone) {
  for (const GameModes mode : {GameModes::Challenge, GameModes::Practice}) {
    ModesTestScene s;
    s.Start(GameModes::TimeTrail);
    s.Seconds(1.0);
    s.gm->LevelEnded();
    s.Start(mode);
    EXPECT_FLOAT_EQ(s.timer->cg_timer->alpha, 0.0F);
    const double left = s.timer->totalTime;
    // Longer than the 59 seconds left, so a running clock would end the level.
    s.Seconds(90.0);
    EXPECT_EQ(s.timer->totalTime, left);
    EXPECT_FALSE(s.gm->isGameOver);
  }
}

}  // namespace
