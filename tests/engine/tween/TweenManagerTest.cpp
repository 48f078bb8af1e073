/*
 * Steps a world through fixed frames and checks the values that its tween manager hands to the
 * setters, along with when completion callbacks run. TweenManager::For gives the manager belonging
 * to a world, and it is the world's frames that move its tweens on. Setters and callbacks write to
 * locals captured by reference, so those locals must outlive the frames that use them. The easing
 * curves are checked separately, without a world.
 */
#include <gtest/gtest.h>

#include "engine/core/World.hpp"
#include "engine/tween/TweenManager.hpp"

namespace {

using engine::Ease;
using engine::TweenManager;
using engine::TweenSettings;

constexpr float kFrame = 1.0F / 60.0F;

void Advance(engine::World& world, int frames) {
  for (int i = 0; i < frames; ++i) world.Frame(kFrame);
}

TEST(Tweens, DelayDurationAndCompletion) {
  engine::World world;
  auto& tweens = TweenManager::For(world);
  float value = -1.0F;
  int completions = 0;
  tweens.Number(0.0F, 10.0F, TweenSettings{.duration = 1.0F, .delay = 0.5F, .onComplete = [&] { ++completions; }}, [&](float v) { value = v; });
  // 29 frames are about 0.48 s, just short of the 0.5 s delay, so the setter has not been called
  // and the initial -1 survives.
  Advance(world, 29);
  EXPECT_EQ(value, -1.0F) << "nothing happens during the delay";
  // 60 frames make 1.0 s: 0.5 s of delay and then half of the one-second run, hence about 5. The
  // next 30 frames reach the end at 1.5 s.
  Advance(world, 31);
  EXPECT_NEAR(value, 5.0F, 0.2F);
  Advance(world, 30);
  EXPECT_FLOAT_EQ(value, 10.0F);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(tweens.ActiveCount(), 0U);
}

TEST(Tweens, KillByIdStopsWithoutCompletionAndAnIdRestartReplaces) {
  engine::World world;
  auto& tweens = TweenManager::For(world);
  float a = 0.0F;
  bool completed = false;
  tweens.Number(0.0F, 1.0F, TweenSettings{.duration = 1.0F, .id = "ScoreTween", .onComplete = [&] { completed = true; }}, [&](float v) { a = v; });
  Advance(world, 10);
  tweens.Kill("ScoreTween");
  const float frozen = a;
  Advance(world, 100);
  EXPECT_FLOAT_EQ(a, frozen);
  EXPECT_FALSE(completed);

  float b = 0.0F;
  tweens.Number(0.0F, 1.0F, TweenSettings{.duration = 1.0F, .id = "X"}, [&](float v) { b = v; });
  // Starting a tween under an id in use replaces the earlier one, so the final value of 6 belongs
  // to the range 5 to 6.
  tweens.Number(5.0F, 6.0F, TweenSettings{.duration = 1.0F, .id = "X"}, [&](float v) { b = v; });
  Advance(world, 60);
  EXPECT_FLOAT_EQ(b, 6.0F);
}

TEST(Tweens, RealTimeRunsWhilePausedAndAGuardedTweenEndsQuietly) {
  engine::World world;
  auto& tweens = TweenManager::For(world);
  // A time scale of zero stops scaled time while frames go on, so just the realTime tween reaches
  // its end in these 30 frames (0.5 s).
  world.time().timeScale = 0.0F;
  float scaled = 0.0F;
  float real = 0.0F;
  tweens.Number(0.0F, 1.0F, TweenSettings{.duration = 0.5F}, [&](float v) { scaled = v; });
  tweens.Number(0.0F, 1.0F, TweenSettings{.duration = 0.5F, .realTime = true}, [&](float v) { real = v; });
  Advance(world, 30);
  EXPECT_FLOAT_EQ(scaled, 0.0F);
  EXPECT_FLOAT_EQ(real, 1.0F);

  world.time().timeScale = 1.0F;
  auto& target = world.CreateObject("target");
  bool completed = false;
  tweens.Position(target.transform(), {3.0F, 0.0F, 0.0F}, TweenSettings{.duration = 1.0F, .onComplete = [&] { completed = true; }});
  Advance(world, 10);
  // The target goes after 10 of the tween's 60 frames. The 100 frames that follow would have
  // finished it, yet neither the setter may touch the lost transform nor onComplete run.
  world.Destroy(target);
  Advance(world, 100);
  EXPECT_FALSE(completed);
}

TEST(Ease, EndpointsAndBackOvershoot) {
  for (const Ease ease : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuint, Ease::OutQuint, Ease::InOutQuint,
                          Ease::InBack, Ease::OutBack, Ease::InOutBack}) {
    EXPECT_NEAR(engine::Evaluate(ease, 0.0F), 0.0F, 1e-5F);
    EXPECT_NEAR(engine::Evaluate(ease, 1.0F), 1.0F, 1e-5F);
  }
  // Back curves leave the 0 to 1 range on the way, so code that uses an eased value cannot assume
  // it stays between the endpoints.
  EXPECT_GT(engine::Evaluate(Ease::OutBack, 0.7F), 1.0F);
  EXPECT_LT(engine::Evaluate(Ease::InBack, 0.2F), 0.0F);
}

}  // namespace
