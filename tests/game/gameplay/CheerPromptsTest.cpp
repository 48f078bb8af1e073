#include <gtest/gtest.h>

#include <string>

#include "engine/audio/AudioSource.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/gameplay/CheerPrompts.hpp"
#include "game/gameplay/CheerPromptsMusic.hpp"
#include "support/GameplayTestWorld.hpp"

namespace {

using game::CheerPrompts;

class CheerPromptsTest : public ::testing::Test {
 protected:
  CheerPromptsTest() {
    auto& banner = t_.world.CreateObject("cheerPrompt");
    banner.SetActive(false);
    rect_ = &banner.AddComponent<engine::RectTransform>();
    rect_->sizeDelta = {0.0F, 60.0F};
    group_ = &banner.AddComponent<engine::CanvasGroup>();
    auto& text = t_.world.CreateObject("cheerWords", &banner.transform());
    auto& label = text.AddComponent<engine::Label>();
    auto& sting = t_.world.CreateObject("cheerSting", &banner.transform());
    sting_ = &sting.AddComponent<engine::AudioSource>();
    sting_->clip = testsupport::Level(0.5F, 48000 * 5);
    auto& music = sting.AddComponent<game::CheerPromptsMusic>();
    prompts_ = &banner.AddComponent<CheerPrompts>();
    prompts_->cheerWordsLabel = t_.world.MakeRef(label);
    prompts_->cheerPromptsMusic = t_.world.MakeRef(music);
    banner.SetActive(true);
    t_.Frames(1);
  }

  [[nodiscard]] std::string Shown() const { return prompts_->cheerWordsLabel->text; }

  testsupport::GameplayTestWorld t_;
  engine::RectTransform* rect_ = nullptr;
  engine::CanvasGroup* group_ = nullptr;
  engine::AudioSource* sting_ = nullptr;
  CheerPrompts* prompts_ = nullptr;
};

TEST_F(CheerPromptsTest, QueuedTextsShowInOrderEachForOnePointThreeSeconds) {
  ASSERT_EQ(CheerPrompts::instance, prompts_);
  EXPECT_FLOAT_EQ(group_->alpha, 0.0F) << "hidden until the first text";
  // A clean goal that also starts a hazard asks for both in one frame.
  prompts_->ShowCheerPrompt("Clean Shot");
  prompts_->ShowCheerPrompt("Wind!!");
  EXPECT_EQ(prompts_->cheerPromptsStack.size(), 2U) << "asking never shows at once";

  t_.Frames(1);
  EXPECT_TRUE(prompts_->isPromptRunning);
  EXPECT_EQ(Shown(), "Clean Shot");
  EXPECT_EQ(prompts_->cheerPromptsStack, (std::deque<std::string>{"Wind!!"}));
  EXPECT_TRUE(sting_->isPlaying()) << "the banner's sting plays with it";

  // Fully open now, and the width follows the ten characters of "Clean Shot".
  t_.Seconds(0.3);
  EXPECT_FLOAT_EQ(group_->alpha, 1.0F);
  EXPECT_FLOAT_EQ(rect_->sizeDelta.x, 10 * CheerPrompts::kUnitsPerCharacter);
  EXPECT_FLOAT_EQ(rect_->sizeDelta.y, CheerPrompts::kBannerHeight);

  t_.Seconds(0.97);  // 1.27 s in: folded away, the gap before the next one
  EXPECT_FLOAT_EQ(group_->alpha, 0.0F);
  EXPECT_FLOAT_EQ(rect_->sizeDelta.x, 0.0F);
  EXPECT_EQ(Shown(), "Clean Shot");
  EXPECT_TRUE(prompts_->isPromptRunning);

  // About 1.37 s in, just past the 1.3 s mark where the second text takes over.
  t_.Seconds(0.1);
  EXPECT_EQ(Shown(), "Wind!!") << "the second text follows 1.3 s after the first";
  EXPECT_TRUE(prompts_->cheerPromptsStack.empty());
  EXPECT_EQ(prompts_->shownPrompts, (std::deque<std::string>{"Clean Shot", "Wind!!"}));

  // The second text began near 1.3 s and ends near 2.6 s; this step reaches about 2.8 s.
  t_.Seconds(1.4);
  EXPECT_FALSE(prompts_->isPromptRunning) << "idle once the queue is served";
}

// The banner grows from nothing with its words coming in as it unfolds (never an empty bar), and
// folds back once they are gone. The banner's mask keeps them inside it (see GameHudTest).
TEST_F(CheerPromptsTest, TheWordsComeInAsTheBannerUnfolds) {
  const engine::Label& words = *prompts_->cheerWordsLabel;
  const float open = 18 * CheerPrompts::kUnitsPerCharacter;
  prompts_->ShowCheerPrompt("Tutorial Completed");
  t_.Seconds(0.15);
  EXPECT_LT(rect_->sizeDelta.x, open);
  EXPECT_GT(words.color.a, 0.3F) << "growing, the words already show";
  EXPECT_LE(words.color.a, group_->alpha + 0.01F) << "no brighter than their banner";
  t_.Seconds(0.3);
  EXPECT_FLOAT_EQ(rect_->sizeDelta.x, open);
  EXPECT_FLOAT_EQ(words.color.a, 1.0F) << "open";
  t_.Seconds(0.7);
  EXPECT_GT(rect_->sizeDelta.x, 0.0F);
  EXPECT_FLOAT_EQ(words.color.a, 0.0F) << "folding";
}

// As the banner's time is up its words go, and the banner with them: no emptied banner folds away.
TEST_F(CheerPromptsTest, TheBannerLeavesWithItsWords) {
  const engine::Label& words = *prompts_->cheerWordsLabel;
  prompts_->ShowCheerPrompt("Game begins now");
  t_.Seconds(0.5);
  ASSERT_FLOAT_EQ(words.color.a, 1.0F);
  for (int frame = 0; frame < 60; ++frame) {
    t_.Frames(1);
    EXPECT_LE(group_->alpha, words.color.a + 0.01F) << "frame " << frame << " after the banner was open";
  }
  EXPECT_FLOAT_EQ(group_->alpha, 0.0F);
}

TEST_F(CheerPromptsTest, BannerWidthFollowsTheCharacterCount) {
  struct Case {
    const char* text;
    float width;
  };
  constexpr float k = CheerPrompts::kUnitsPerCharacter;
  // The trailing space counts as a character: "Asteroids Ceased" has 16, and the space makes 17.
  for (const Case c : {Case{"Asteroids Ceased ", 17 * k}, Case{"Tutorial Completed", 18 * k}, Case{"", 0.0F}}) {
    prompts_->ShowCheerPrompt(c.text);
    t_.Seconds(0.5);
    EXPECT_EQ(Shown(), c.text);
    EXPECT_FLOAT_EQ(rect_->sizeDelta.x, c.width) << '"' << c.text << '"';
    EXPECT_TRUE(prompts_->isPromptRunning) << "an empty text takes its 1.3 s like any other";
    // 0.5 s and 0.85 s make 1.35 s, just past the prompt's end, so the next case starts with an
    // idle banner.
    t_.Seconds(0.85);
    EXPECT_FALSE(prompts_->isPromptRunning) << '"' << c.text << '"';
  }
}

// At the largest text size the words outgrow their count of characters; the banner still holds them.
TEST_F(CheerPromptsTest, BannerOpensAroundWordsWiderThanTheirCount) {
  engine::Label& words = *prompts_->cheerWordsLabel;
  words.fontSize = 87.0F;
  prompts_->ShowCheerPrompt("Get 1 goal");
  t_.Seconds(0.5);
  const float wordsWidth = words.PreferredSize().x;
  ASSERT_GT(wordsWidth, 10 * CheerPrompts::kUnitsPerCharacter) << "the case needs words wider than their count";
  EXPECT_GT(rect_->sizeDelta.x, wordsWidth);
}

// A longer clean-shot streak shows a bigger banner in the next colour of the ramp with a higher sting;
// a plain prompt after it goes back to the first colour and the normal size and pitch.
TEST_F(CheerPromptsTest, AStreakGrowsTheBannerItsColourAndItsPitch) {
  auto& image = rect_->gameObject().AddComponent<engine::Image>();
  prompts_->bannerImage = t_.world.MakeRef(image);
  const engine::Color plain{1.0F, 0.5F, 0.0F, 1.0F};
  const engine::Color hot{1.0F, 0.0F, 0.5F, 1.0F};
  // The first two entries are alike, so a streak of 2 still looks plain, while 8 runs beyond the
  // three entries.
  prompts_->streakLook.colors = {plain, plain, hot};
  struct Shown {
    float scale;
    float pitch;
    engine::Color color;
  };
  const auto show = [&](std::int32_t streak) {
    prompts_->ShowCheerPrompt("Clean Shot", streak);
    // Reads the look while the banner is up, then waits out its 1.3 s so the next call isn't
    // queued behind it.
    t_.Frames(2);
    const Shown shown{rect_->transform().localScale.x, sting_->pitch, image.color};
    t_.Seconds(1.4);
    return shown;
  };
  const Shown two = show(2);
  const Shown eight = show(8);
  // Must come after the long streak, because it checks that scale, pitch and colour are put back
  // and not merely never changed.
  const Shown none = show(1);
  EXPECT_GT(eight.scale, two.scale);
  EXPECT_GT(eight.pitch, two.pitch);
  EXPECT_EQ(two.color, plain);
  EXPECT_EQ(eight.color, hot) << "past the ramp's end the last colour holds";
  EXPECT_FLOAT_EQ(none.scale, 1.0F);
  EXPECT_FLOAT_EQ(none.pitch, 1.0F);
  EXPECT_EQ(none.color, plain);
}

TEST_F(CheerPromptsTest, AQueuedBannerHoldsStillWhileTheGameIsPaused) {
  prompts_->ShowCheerPrompt("Game Continues");
  prompts_->ShowCheerPrompt("Beat your highscore");
  t_.Frames(1);
  t_.world.time().timeScale = 0.0F;
  // Long enough for both texts at normal speed, so a banner that ignored the time scale would be
  // caught.
  t_.Seconds(5.0);
  EXPECT_EQ(Shown(), "Game Continues");
  EXPECT_EQ(prompts_->cheerPromptsStack.size(), 1U);
  t_.world.time().timeScale = 1.0F;
  // Only one frame passed before the pause, so the first text still has nearly all of its 1.3 s to
  // run.
  t_.Seconds(1.35);
  EXPECT_EQ(Shown(), "Beat your highscore");
}

}  // namespace
