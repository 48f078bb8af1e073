/*
 * Runs the stat panel inside a booted game and checks pausing, resuming, going home and the end of
 * a level through the buttons, keys and focus changes a player would cause. The fixture records
 * the pause and resume broadcasts in order, and the tests compare that list with the panel's page,
 * the time scale and the game's flags. Checks made straight after a press cover what changes at
 * once; those after Seconds or Frames cover what waits for the panel's animation. Boot must come
 * before anything else in a test, since the world and the panel are used from then on.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/ui/ApplicationFocus.hpp"
#include "game/bot/Autoplayer.hpp"
#include "game/core/GameManager.hpp"
#include "game/gameplay/HoopManager.hpp"
#include "game/gameplay/ScoreManager.hpp"
#include "game/ui/GameStatUIController.hpp"
#include "game/ui/MenuManager.hpp"
#include "StatPanelFixture.hpp"

namespace {

using game::GameModes;
using game::GameStatUIController;

// Adds to the shared fixture a log of pause and resume broadcasts, a look at the active hoop and a
// way to play a level to its end.
class StatPanel : public testsupport::StatPanelTest {
 protected:
  void SetUp() override {
    // The handlers read the fixture when a broadcast is raised, not when they subscribe, so
    // subscribing before Boot is fine.
    pausedToken_ = GameStatUIController::GamePausedBroadcast.Subscribe([this] { events.emplace_back("paused"); });
    resumedToken_ = GameStatUIController::GameResumeBroadcast.Subscribe([this] {
      // The text records whether the panel was still open at the moment of the broadcast, which is
      // how a test tells going home from an ordinary resume.
      events.emplace_back(panel_->isGameStatPanelActive ? "resumed while open" : "resumed");
    });
  }
  // The broadcasts belong to the class and outlive a test, while the handlers capture this
  // fixture. They are removed before the base teardown, so nothing raised there or in a later test
  // calls into a dead object.
  void TearDown() override {
    GameStatUIController::GamePausedBroadcast.Unsubscribe(pausedToken_);
    GameStatUIController::GameResumeBroadcast.Unsubscribe(resumedToken_);
    StatPanelTest::TearDown();
  }
  [[nodiscard]] bool HoopShown() const {
    // A hoop that no longer resolves counts as hidden, so callers need no null check.
    const engine::GameObject* hoop = world_->Resolve(game::HoopManager::instance->activeHoop);
    return hoop != nullptr && hoop->activeSelf();
  }
  // Plays the running Challenge level through taps: the bot until its first goal, then taps at the
  // screen's left edge, which send the ball away from the hoop, until the taps are spent.
  void PlayToTheEnd() {
    game::bot::Autoplayer bot(*world_);
    // Gives the bot at most 3600 frames, a minute at 60 frames a second, so a bot that never
    // scores can't hang the run. It stops at the first goal, which leaves a score above zero for
    // the summary.
    for (int frame = 0; frame < 60 * 60 && game::ScoreManager::instance->currentSessionScore == 0; ++frame) {
      bot.Think();
      Frames(1);
    }
    for (int tap = 0; tap < 400 && !Game().isGameOver; ++tap) {
      input_->InjectTap({5.0F, 480.0F});
      // The frames between taps let the ball move and the game notice its end before the next tap
      // is spent.
      Frames(20);
    }
    // A failed ASSERT returns from this helper only, so the calling test still goes on to its own
    // checks.
    ASSERT_TRUE(Game().isGameOver) << "the taps run out and the ball lands";
  }

  std::vector<std::string> events;

 private:
  engine::SubscriptionToken pausedToken_ = 0;
  engine::SubscriptionToken resumedToken_ = 0;
};

TEST_F(StatPanel, PauseStopsTimeOpensInRealTimeAndASecondPressResumes) {
  Boot();
  StartLevel(GameModes::Challenge);
  ASSERT_TRUE(HoopShown());
  ASSERT_TRUE(Press("pauseButton"));
  EXPECT_EQ(world_->time().timeScale, 0.0F);
  EXPECT_TRUE(Game().isGamePaused);
  EXPECT_EQ(panel_->headerLabel->text, "<size=100>Game paused");
  EXPECT_EQ(panel_->pauseButtonLabel->text, "Resume");
  EXPECT_EQ(events, std::vector<std::string>{"paused"});
  EXPECT_EQ(panel_->ShownPage(), "paused");
  EXPECT_FALSE(panel_->isPanelToggled) << "the panel is still opening";
  // Read after the press, when the time scale is already zero, so the later comparison can ask for
  // exact equality.
  const double gameTime = world_->time().time;
  Seconds(1.0F);
  EXPECT_TRUE(panel_->isGameStatPanelActive) << "the panel opens on real time while the game's clock stands";
  EXPECT_EQ(world_->time().time, gameTime);
  EXPECT_FALSE(HoopShown()) << "the hoop hides on pause";

  // The flags and labels change with the press itself, while the page and the hoop are checked
  // only after the panel has had time to close.
  ASSERT_TRUE(Press("resumeButton"));
  EXPECT_EQ(world_->time().timeScale, 1.0F);
  EXPECT_FALSE(Game().isGamePaused);
  EXPECT_EQ(panel_->headerLabel->text, "<size=100>Game resumed");
  EXPECT_EQ(panel_->pauseButtonLabel->text, "resumed");
  Seconds(1.5F);
  EXPECT_FALSE(panel_->isGameStatPanelActive);
  EXPECT_EQ(panel_->ShownPage(), "none") << "a closing hides every page";
  EXPECT_TRUE(HoopShown()) << "the hoop comes back on resume";
  EXPECT_FALSE(Game().isGameOver);
  EXPECT_EQ(events, (std::vector<std::string>{"paused", "resumed"}));
}

TEST_F(StatPanel, HomeFromAPausedLevelRestoresTimeBeforeThePanelClosesThenShowsTheMenu) {
  Boot();
  StartLevel(GameModes::TimeTrail);
  ASSERT_TRUE(Press("pauseButton"));
  Seconds(1.0F);
  ASSERT_TRUE(Press("pausedHomeButton"));
  EXPECT_EQ(world_->time().timeScale, 1.0F);
  EXPECT_FALSE(Game().isGamePaused);
  EXPECT_TRUE(Game().isGameOver);
  // The resume is raised while the panel is still open, so listeners hear that time runs again
  // before the closing has finished.
  EXPECT_EQ(events, (std::vector<std::string>{"paused", "resumed while open"}));
  Seconds(2.0F);
  EXPECT_TRUE(game::MenuManager::instance->isMenuShowing);
  EXPECT_FALSE(panel_->isGameStatPanelActive);
  EXPECT_EQ(panel_->ShownPage(), "none") << "the level's end while going home opens no end screen";
  EXPECT_TRUE(Press("singlePlayerButton")) << "the menu is back on its first page";
}

// Home from the pause page and from the game-over page: the menu comes up as the panel's frame folds,
// with no empty court between the press and the menu.
TEST_F(StatPanel, HomeShowsTheMenuAsThePanelFoldsAway) {
  for (const char* page : {"paused", "gameOver"}) {
    SCOPED_TRACE(page);
    // Boots again for each page, so the second case doesn't start from the menu the first one
    // ended in.
    Boot();
    StartLevel(GameModes::TimeTrail);
    if (std::string(page) == "paused") {
      ASSERT_TRUE(Press("pauseButton"));
    } else {
      Game().LevelEnded();
    }
    // Long enough for the panel to open; the home button belongs to a page that is shown only
    // then.
    Seconds(1.5F);
    ASSERT_EQ(panel_->ShownPage(), page);
    ASSERT_TRUE(Press(std::string(page) == "paused" ? "pausedHomeButton" : "gameOverHomeButton"));
    const engine::CanvasGroup* menu = game::MenuManager::instance->cg_foreground.Get();
    ASSERT_NE(menu, nullptr);
    int frames = 0;
    // Counts frames until the menu first has some alpha. The cap of 120 ends the loop if it never
    // appears, and the limit of 40 below then fails.
    while (menu->alpha <= 0.0F && frames < 120) {
      Frames(1);
      ++frames;
    }
    EXPECT_LE(frames, 40) << "the menu's first frame, in frames of 1/60 s after the press";
  }
}

// Every frame from the pause press to the menu: a page's words are drawn only while the frame is
// open far enough to hold them apart from the header, and none of the panel's words is drawn once
// the menu shows; a press on a page still folding in takes nothing.
TEST_F(StatPanel, ThePanelsWordsNeverCrowdTogetherOrOverTheMenu) {
  Boot();
  StartLevel(GameModes::TimeTrail);
  const engine::GameObject& header = panel_->headerLabel->gameObject();
  const engine::GameObject& resume = panel_->resumeButton->gameObject();
  const engine::CanvasGroup& menu = *game::MenuManager::instance->cg_foreground;
  const auto check = [&](const char* stage) {
    // The share of the full height the frame has reached, so a patch at three quarters of
    // kPatchHeight gives 0.75, the least at which the pause page may be drawn.
    const float openness = panel_->backPatch->sizeDelta.y / GameStatUIController::kPatchHeight;
    // Both conditions are needed: a page can be active and yet invisible through the alpha of its
    // groups, and then it crowds nothing.
    if (resume.activeInHierarchy() && engine::GroupAlpha(resume) > 0.0F) {
      EXPECT_GE(openness, 0.75F) << stage << ": the pause page is drawn in a frame still folded";
    }
    if (menu.alpha > 0.0F) {
      EXPECT_EQ(engine::GroupAlpha(header), 0.0F) << stage << ": the header is drawn over the menu";
    }
  };
  ASSERT_TRUE(Press("pauseButton"));
  EXPECT_FALSE(Press("resumeButton")) << "the page is not there to press yet";
  for (int frame = 0; frame < 90; ++frame) {
    Frames(1);
    check("opening");
  }
  ASSERT_TRUE(Press("pausedHomeButton"));
  for (int frame = 0; frame < 90; ++frame) {
    Frames(1);
    check("folding");
  }
  // The menu rule in check applies only once the menu shows, so this proves that it was put to
  // use.
  EXPECT_GT(menu.alpha, 0.0F);
}

TEST_F(StatPanel, PauseWhileNoLevelRunsOrDuringTheAnimationChangesNothing) {
  Boot();
  // Called directly as well as through the key and the button, so the refusal is shown to be in
  // TogglePause and not just in a hidden button.
  panel_->TogglePause();
  Key(engine::Key::Escape);
  EXPECT_FALSE(Press("pauseButton")) << "the pause button hides while no level runs";
  EXPECT_EQ(world_->time().timeScale, 1.0F);
  EXPECT_FALSE(Game().isGamePaused);
  EXPECT_EQ(panel_->ShownPage(), "none");
  EXPECT_TRUE(events.empty());

  StartLevel(GameModes::Practice);
  ASSERT_TRUE(Press("pauseButton"));
  Frames(5);
  // Five frames in, the panel is still opening. If this call were accepted it would resume the
  // level and add a second event to the list.
  panel_->TogglePause();
  EXPECT_TRUE(Game().isGamePaused) << "a press during the opening changes nothing";
  EXPECT_EQ(events, std::vector<std::string>{"paused"});
  Seconds(1.0F);
  EXPECT_EQ(panel_->lineLabel->text, "Highscore: --") << "Practice keeps no best score";
}

TEST_F(StatPanel, EscapeAndHomeKeysAndFocusLossPauseARunningLevel) {
  for (const engine::Key key : {engine::Key::Escape, engine::Key::Home}) {
    // A fresh boot for each key keeps one key's pause from carrying over to the next.
    Boot();
    StartLevel(GameModes::Challenge);
    Key(key);
    EXPECT_TRUE(Game().isGamePaused) << engine::KeyName(key);
    Seconds(1.0F);
    // The second press comes a second later because a toggle during the opening is ignored.
    Key(key);
    EXPECT_FALSE(Game().isGamePaused) << engine::KeyName(key) << " again resumes";
  }
  Boot();
  StartLevel(GameModes::TimeTrail);
  engine::ApplicationFocus& focus = engine::ApplicationFocus::For(*world_);
  focus.SetFocused(false);
  EXPECT_TRUE(Game().isGamePaused);
  EXPECT_EQ(world_->time().timeScale, 0.0F);
  Seconds(1.0F);
  // Focus has to return before it can be lost again; without this line the next call would report
  // no change. The second loss must not act as a toggle and resume the level.
  focus.SetFocused(true);
  focus.SetFocused(false);
  EXPECT_TRUE(Game().isGamePaused) << "a second loss while paused leaves the pause in place";
  focus.SetFocused(true);
  Frames(1);
  EXPECT_TRUE(Game().isGamePaused) << "coming back leaves the player to resume";
}

TEST_F(StatPanel, EscapeInTheMenuGoesBackOnePageAndDoesNothingOnTheFirst) {
  Boot();
  ASSERT_TRUE(Press("singlePlayerButton"));
  // The frames give the page change time to finish before the next key or press.
  Frames(20);
  Key(engine::Key::Escape);
  Frames(20);
  EXPECT_TRUE(Press("singlePlayerButton")) << "back on the first page";
  Frames(20);
  ASSERT_TRUE(Press("modeBackButton"));
  Frames(20);
  // Had the back button left the mode page up, this press would succeed.
  EXPECT_FALSE(Press("modeBackButton")) << "the mode page's back button leads to the first page";
  // From the first page there is nowhere to go back to, so the menu stays and no level starts.
  Key(engine::Key::Escape);
  EXPECT_TRUE(game::MenuManager::instance->isMenuShowing);
  EXPECT_TRUE(Game().isGameOver);
}

TEST_F(StatPanel, AChallengePlayedToItsEndShowsTheSummaryOnceOpenAndSavesTheBest) {
  Boot();
  StartLevel(GameModes::Challenge);
  PlayToTheEnd();
  const std::int32_t score = game::ScoreManager::instance->currentSessionScore;
  ASSERT_GT(score, 0) << "the bot scores in ten taps";
  // Checked in the same frame the level ends, before the panel has had any time to open.
  EXPECT_EQ(panel_->ShownPage(), "none") << "the summary waits for the panel to open";
  Seconds(1.5F);
  EXPECT_TRUE(panel_->isGameStatPanelActive);
  EXPECT_EQ(panel_->ShownPage(), "gameOver");
  EXPECT_EQ(panel_->lineLabel->text, "New Highscore: " + std::to_string(score));
  // Reads the save file itself, so a best score held only in memory would not pass.
  EXPECT_EQ(SavedFile()["bestScores"]["challengeMode"], score);
  EXPECT_EQ(game::ScoreManager::instance->gameOverScoreLabel->text, "Score<br><size=120>" + std::to_string(score));

  ASSERT_TRUE(Press("retryButton"));
  Seconds(2.0F);
  EXPECT_FALSE(Game().isGameOver) << "retry starts a new level";
  EXPECT_EQ(Game().gameModes, GameModes::Challenge);
  EXPECT_EQ(panel_->ShownPage(), "none");

  // The retried level is played out as well, which shows that the end screen works a second time
  // and that home leaves from it.
  PlayToTheEnd();
  Seconds(1.5F);
  ASSERT_TRUE(Press("gameOverHomeButton"));
  Seconds(2.0F);
  EXPECT_TRUE(game::MenuManager::instance->isMenuShowing);
  EXPECT_TRUE(Game().isGameOver);
}

}  // namespace
