// The two-player banner queue: a burst of texts is shown one by one, 1.3 s apart, in order, each
// banner as wide as its text; no sound plays.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/multiplayer/objects/CheerPrompts_Network.hpp"
#include "support/GameplayTestWorld.hpp"

namespace {

using game::CheerPrompts_Network;

// Builds one banner with its label in a test world of its own. The tests then step that world
// frame by frame and read the prompt's queue, the label, the alpha and the width.
class CheerPromptsNetworkTest : public ::testing::Test {
 protected:
  CheerPromptsNetworkTest() {
    auto& banner = t_.world.CreateObject("cheerPrompt");
    // Inactive while its parts are added and the references set, so everything is wired before the
    // banner is switched on and runs its first frame.
    banner.SetActive(false);
    rect_ = &banner.AddComponent<engine::RectTransform>();
    rect_->sizeDelta = {0.0F, 60.0F};
    group_ = &banner.AddComponent<engine::CanvasGroup>();
    auto& label = t_.world.CreateObject("cheerWordsLabel", &banner.transform()).AddComponent<engine::Label>();
    prompts_ = &banner.AddComponent<CheerPrompts_Network>();
    prompts_->cheerWordsLabel = t_.world.MakeRef(label);
    prompts_->cg_cheerPrompt = t_.world.MakeRef(*group_);
    prompts_->promptRect = t_.world.MakeRef(*rect_);
    banner.SetActive(true);
    t_.Frames(1);
  }

  [[nodiscard]] std::string Shown() const { return prompts_->cheerWordsLabel->text; }

  // Owns the objects that the pointers below refer to, so those are valid only as long as this
  // world is.
  testsupport::GameplayTestWorld t_;
  engine::RectTransform* rect_ = nullptr;
  engine::CanvasGroup* group_ = nullptr;
  CheerPrompts_Network* prompts_ = nullptr;
};

TEST_F(CheerPromptsNetworkTest, SevenTextsAskedInOneFrameShowOneByOneInOrder) {
  ASSERT_EQ(CheerPrompts_Network::instance, prompts_);
  EXPECT_FLOAT_EQ(group_->alpha, 0.0F) << "hidden until the first text";
  const std::vector<std::string> texts{"Round 1", "Score 3 to win", "Game begins now", "Wind!!",
                                       "Wind Stable", "Low Gravity", "Gravity Stable"};
  {
    const engine::World::Scope scope(t_.world);
    for (const std::string& text : texts) game::ShowNetworkCheer(text);
  }
  EXPECT_EQ(prompts_->cheerPromptsStack.size(), texts.size()) << "asking never shows at once";

  // Each text goes on screen 1.3 s after the one before (78 frames at 60 Hz, give or take the frame
  // in which the queue is served).
  std::vector<int> startFrames;
  std::vector<std::string> order;
  // Six gaps of about 79 frames need some 474 frames, so the limit of 600 ends the loop only when
  // a text fails to come.
  for (int frame = 0; frame < 60 * 10 && order.size() < texts.size(); ++frame) {
    t_.Frames(1);
    // Notes at most one text a frame: two shown in the same frame would put the recorded order out
    // of step with the list.
    if (prompts_->shownPrompts.size() > order.size()) {
      order.push_back(prompts_->shownPrompts.back());
      startFrames.push_back(frame);
    }
  }
  EXPECT_EQ(order, texts);
  for (std::size_t i = 1; i < startFrames.size(); ++i) {
    // 1.3 s is 78 frames, plus one to serve the queue: 78 to 80 pass.
    EXPECT_NEAR(startFrames[i] - startFrames[i - 1], 79, 1) << "between text " << i - 1 << " and " << i;
  }
  // Longer than one banner's 1.3 s, so the last text has gone too.
  t_.Seconds(1.5);
  EXPECT_FALSE(prompts_->isPromptRunning);
  EXPECT_FLOAT_EQ(group_->alpha, 0.0F);
}

TEST_F(CheerPromptsNetworkTest, TheBannerIsAsWideAsItsTextThenFoldsAway) {
  struct Case {
    std::string text;
    float width;
  };
  // The width is 35 for each character: 10 give 350, 16 give 560, and an empty text gives 0 yet
  // still runs its full time.
  for (const Case& c : {Case{"Round 1 ok", 350.0F}, Case{"", 0.0F}, Case{"Asteroids Ceased", 560.0F}}) {
    prompts_->ShowCheerPrompt(c.text);
    t_.Frames(1);
    EXPECT_EQ(Shown(), c.text);
    t_.Seconds(0.3);
    EXPECT_FLOAT_EQ(group_->alpha, 1.0F) << c.text;
    EXPECT_FLOAT_EQ(rect_->sizeDelta.x, c.width) << c.text;
    EXPECT_FLOAT_EQ(rect_->sizeDelta.y, 60.0F) << c.text;
    // About 1.29 s since the start: already folded, just before the 1.3 s are up. The next 0.1 s
    // passes that mark, so the following case starts with no prompt running.
    t_.Seconds(0.97);
    EXPECT_FLOAT_EQ(group_->alpha, 0.0F) << c.text;
    EXPECT_FLOAT_EQ(rect_->sizeDelta.x, 0.0F) << c.text;
    t_.Seconds(0.1);
    EXPECT_FALSE(prompts_->isPromptRunning) << c.text;
  }
}

}  // namespace
