/*
 * Steps a tutorial built in a bare world through its timed sequence and checks the stages: prompt,
 * dashed line, left half, right half, hoop, first goal, end. Broadcasts raised by hand bring the
 * level starts, taps and goals, and t_.Seconds moves the fills and waits along, so the times in
 * the tests add up from the last broadcast. Build has to run first in each test, since it creates
 * the objects behind the fixture's pointers and takes the completion subscription that TearDown
 * gives back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/base/GameSettings.hpp"
#include "game/core/GameManager.hpp"
#include "game/gameplay/BallController.hpp"
#include "game/gameplay/CheerPrompts.hpp"
#include "game/gameplay/Hoop.hpp"
#include "game/gameplay/TutorialManager.hpp"
#include "game/save/SaveManager.hpp"
#include "support/GameplayTestWorld.hpp"
#include "support/TempDir.hpp"

namespace {

using game::TutorialManager;

// The tutorial with its overlay, the cheer banner and a save file; the level, tap and goal
// broadcasts are raised by hand.
class TutorialTest : public ::testing::Test {
 protected:
  // Order matters: the data directory is set before the SaveManager exists, and the saved flag is
  // in place before the tutorial wakes and reads it. The banner and the tutorial holder stay
  // inactive while their references are filled in, so that they come up with the labels and images
  // already there. The last frame lets the new objects start.
  void Build(bool savedComplete) {
    t_.world.AddSystem<game::GameSettings>().dataDirectory = dir_.path();
    save_ = &t_.world.CreateObject("SaveManager").AddComponent<game::SaveManager>();
    if (savedComplete) save_->SaveNewGameData("TutorialComplete", true);

    auto& banner = t_.world.CreateObject("cheerPrompt");
    banner.SetActive(false);
    banner.AddComponent<engine::RectTransform>();
    banner.AddComponent<engine::CanvasGroup>();
    prompts_ = &banner.AddComponent<game::CheerPrompts>();
    prompts_->cheerWordsLabel = t_.world.MakeRef(t_.world.CreateObject("words", &banner.transform()).AddComponent<engine::Label>());
    banner.SetActive(true);

    overlay_ = &t_.world.CreateObject("tutorialObj");
    const auto image = [this](const char* name) {
      auto& object = t_.world.CreateObject(name, &overlay_->transform());
      auto& img = object.AddComponent<engine::Image>();
      img.fillAmount = 0.7F;  // whatever the art was saved with
      return t_.world.MakeRef(img);
    };
    auto& holder = t_.world.CreateObject("TutorialManager");
    holder.SetActive(false);
    tutorial_ = &holder.AddComponent<TutorialManager>();
    tutorial_->tutorialObj = overlay_->handle();
    tutorial_->leftPanel = image("leftPanel");
    tutorial_->rightPanel = image("rightPanel");
    tutorial_->dashedLine = image("dashedLine");
    holder.SetActive(true);
    completedToken_ = TutorialManager::TutorialCompletedBroadcast.Subscribe([this] { ++completions_; });
    t_.Frames(1);
  }
  // The subscriber holds this, so it must be gone before the fixture is.
  void TearDown() override { TutorialManager::TutorialCompletedBroadcast.Unsubscribe(completedToken_); }

  // All the taps fall in the same moment, with no frame between them.
  static void Taps(int count) {
    for (int i = 0; i < count; ++i) game::BallController::BallInputBroadcast.Raise();
  }
  static void Goal(std::int32_t value) { game::Hoop::GoalSuccessBroadcast.Raise(value); }
  // Shown prompts come first, then those still waiting, so a test can compare the order without
  // waiting for the banner to reach each one.
  [[nodiscard]] std::vector<std::string> Prompts() const {
    std::vector<std::string> all(prompts_->shownPrompts.begin(), prompts_->shownPrompts.end());
    all.insert(all.end(), prompts_->cheerPromptsStack.begin(), prompts_->cheerPromptsStack.end());
    return all;
  }
  [[nodiscard]] float Fill(const engine::Ref<engine::Image>& image) const { return image->fillAmount; }

  // Declared before t_, so it is destroyed after it and the folder outlasts the world that saves
  // there.
  testsupport::TempDir dir_;
  testsupport::GameplayTestWorld t_;
  game::SaveManager* save_ = nullptr;
  game::CheerPrompts* prompts_ = nullptr;
  engine::GameObject* overlay_ = nullptr;
  TutorialManager* tutorial_ = nullptr;
  engine::SubscriptionToken completedToken_ = 0;
  int completions_ = 0;
};

// Only the lit half shows its tap mark, counting down the taps that side still wants.
TEST_F(TutorialTest, TheLitHalfShowsATapMarkAndTheTapsLeft) {
  Build(false);
  struct Side {
    engine::CanvasGroup* group;
    engine::Label* count;
  };
  const auto side = [this](const char* name) {
    auto& object = t_.world.CreateObject(name, &overlay_->transform());
    auto& group = object.AddComponent<engine::CanvasGroup>();
    auto& label = object.AddComponent<engine::Label>();
    return Side{&group, &label};
  };
  const Side left = side("leftHint");
  const Side right = side("rightHint");
  // The hints are wired after Build has activated the tutorial, in time for the level start that
  // leads to the first mark.
  tutorial_->leftHint = t_.world.MakeRef(*left.group);
  tutorial_->rightHint = t_.world.MakeRef(*right.group);
  tutorial_->leftHintCount = t_.world.MakeRef(*left.count);
  tutorial_->rightHintCount = t_.world.MakeRef(*right.count);

  game::GameManager::LevelStartedBroadcast.Raise();
  t_.Seconds(1.6);
  EXPECT_EQ(left.group->alpha, 0.0F) << "hidden while its half still fills";
  // 1.6 + 1.2 = 2.8 seconds in, the left half is full and its mark appears.
  t_.Seconds(1.2);
  ASSERT_EQ(Fill(tutorial_->leftPanel), 1.0F);
  EXPECT_EQ(left.group->alpha, 1.0F);
  EXPECT_EQ(right.group->alpha, 0.0F);
  EXPECT_EQ(left.count->text, "3 taps left");
  Taps(2);
  t_.Frames(1);
  EXPECT_EQ(left.count->text, "1 tap left");
  Taps(1);
  t_.Seconds(0.6);
  EXPECT_EQ(left.group->alpha, 0.0F);
  EXPECT_EQ(right.group->alpha, 1.0F);
  EXPECT_EQ(right.count->text, "3 taps left") << "the count starts again on the other side";
}

TEST_F(TutorialTest, FirstStartTeachesBothSidesThenEndsAtTheFirstGoal) {
  Build(false);
  ASSERT_EQ(TutorialManager::instance, tutorial_);
  EXPECT_TRUE(overlay_->activeSelf()) << "a new player sees the overlay";
  // The images came with a fill of 0.7, so 0 shows that the tutorial cleared them.
  EXPECT_EQ(Fill(tutorial_->leftPanel), 0.0F);
  EXPECT_EQ(Fill(tutorial_->dashedLine), 0.0F);

  game::GameManager::LevelStartedBroadcast.Raise();
  EXPECT_FALSE(tutorial_->enableHoop);
  // Running time since the level start: 0.55 the prompt, 1.55 the two early taps, 2.1 the line
  // full, 2.7 the left half full.
  t_.Seconds(0.55);
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"Tutorial Initiated"}));
  t_.Seconds(1.0);
  Taps(2);  // while the line fills: counted now, forgotten once the highlight is complete
  t_.Seconds(0.55);
  EXPECT_EQ(Fill(tutorial_->dashedLine), 1.0F);
  t_.Seconds(0.6);
  EXPECT_EQ(Fill(tutorial_->leftPanel), 1.0F);
  EXPECT_EQ(tutorial_->userTap, 0) << "taps made while the highlights filled do not count";

  Taps(2);
  t_.Seconds(1.0);
  EXPECT_EQ(Fill(tutorial_->rightPanel), 0.0F) << "the left side waits for its third tap";
  Taps(1);
  t_.Seconds(0.6);
  EXPECT_EQ(Fill(tutorial_->leftPanel), 0.0F);
  EXPECT_EQ(Fill(tutorial_->rightPanel), 1.0F);
  EXPECT_EQ(tutorial_->userTap, 0);

  Taps(3);
  t_.Seconds(1.1);
  EXPECT_EQ(Fill(tutorial_->rightPanel), 0.0F);
  EXPECT_EQ(Fill(tutorial_->dashedLine), 0.0F);
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"Tutorial Initiated", "Reach for the hoop"}));
  EXPECT_FALSE(tutorial_->enableHoop) << "the hoop waits two seconds after the prompt";
  t_.Seconds(2.0);
  EXPECT_TRUE(tutorial_->enableHoop);

  Goal(1);
  EXPECT_TRUE(tutorial_->isTutorialCompleted);
  EXPECT_TRUE(save_->playerData.isTutorialComplete) << "saved at the goal itself";
  t_.Seconds(1.0);
  Goal(2);  // a second goal inside the 2.5 s changes nothing
  EXPECT_EQ(Prompts().back(), "Tutorial Completed");
  // 1.0 + 1.45 = 2.45 seconds after the goal is just short of 2.5; the 0.1 below makes it 2.55.
  t_.Seconds(1.45);
  EXPECT_EQ(completions_, 0);
  EXPECT_TRUE(overlay_->activeSelf());
  t_.Seconds(0.1);
  EXPECT_EQ(completions_, 1) << "raised 2.5 s after the goal, once";
  EXPECT_FALSE(overlay_->activeSelf());
  // Had the second goal started a wait of its own, it would end 1.0 + 2.5 = 3.5 seconds after the
  // first goal, well inside these 3 seconds.
  t_.Seconds(3.0);
  EXPECT_EQ(completions_, 1);
  const auto prompts = Prompts();
  EXPECT_EQ(std::count(prompts.begin(), prompts.end(), "Tutorial Completed"), 1);

  game::GameManager::LevelStartedBroadcast.Raise();
  EXPECT_FALSE(tutorial_->gameObject().activeSelf()) << "done: it switches itself off at the next level start";
}

TEST_F(TutorialTest, APlayerWhoFinishedItNeverSeesTheOverlay) {
  Build(true);
  EXPECT_TRUE(tutorial_->isTutorialCompleted);
  EXPECT_FALSE(overlay_->activeSelf());
  EXPECT_FALSE(tutorial_->gameObject().activeSelf());
  game::GameManager::LevelStartedBroadcast.Raise();
  Goal(1);
  // Longer than the 2.5 seconds that a completion takes after a goal.
  t_.Seconds(4.0);
  EXPECT_TRUE(Prompts().empty());
  EXPECT_EQ(completions_, 0);
}

TEST_F(TutorialTest, EndingTheLevelEarlyClosesItAndTheNextLevelStartsItAgain) {
  Build(false);
  game::GameManager::LevelStartedBroadcast.Raise();
  t_.Seconds(1.75);  // the line is half filled
  Taps(1);
  game::GameManager::LevelEndedBroadcast.Raise();
  EXPECT_FALSE(overlay_->activeSelf());
  EXPECT_EQ(tutorial_->userTap, 0);
  // 4.75 seconds after the start, well past the 2.7 at which an unbroken sequence has the left
  // half full.
  t_.Seconds(3.0);
  EXPECT_EQ(Fill(tutorial_->dashedLine), 0.0F) << "the fill under way stops with the overlay";
  EXPECT_EQ(Fill(tutorial_->leftPanel), 0.0F) << "the sequence stopped";

  game::GameManager::LevelStartedBroadcast.Raise();
  EXPECT_TRUE(overlay_->activeSelf());
  // The second run takes the full 2.7 seconds again, so it began from the start, and its prompt is
  // queued a second time.
  t_.Seconds(2.7);
  EXPECT_EQ(Fill(tutorial_->leftPanel), 1.0F);
  EXPECT_EQ(Prompts(), (std::vector<std::string>{"Tutorial Initiated", "Tutorial Initiated"}));
  EXPECT_FALSE(save_->playerData.isTutorialComplete);
}

}  // namespace
