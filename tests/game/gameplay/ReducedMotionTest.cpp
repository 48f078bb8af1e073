// With reduced motion the score's zoom pulse, the banner's unfolding and growth, and the goal's
// spinning confetti give way to still or gentler forms; with it off they are as the scene made them.
#include <gtest/gtest.h>

#include "GameSceneFixture.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/gameplay/CheerPrompts.hpp"
#include "game/gameplay/GoalConfetti.hpp"
#include "game/gameplay/ScoreManager.hpp"
#include "game/save/SaveManager.hpp"

namespace {

using Motion = testsupport::GameSceneTest;

TEST_F(Motion, ReducedMotionStillsTheScorePulseAndTheBannersUnfoldingAndGrowth) {
  for (const bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "reduced" : "full");
    // Each pass boots a new world, so no score, banner or setting carries over. The flag can only
    // be set afterwards, as booting creates the save manager that holds it.
    Boot();
    game::SaveManager::instance->accessSettings.reducedMotion = reduced;
    StartLevel(game::GameModes::Practice);
    game::ScoreManager& score = *game::ScoreManager::instance;
    score.IncrementScore(1);
    // Two frames catch the pulse while it is under way; much later the scale could be back at 1 in
    // both cases.
    world_->Frame(1.0F / 60.0F);
    world_->Frame(1.0F / 60.0F);
    const float scale = score.scoreLabel->transform().localScale.x;
    if (reduced) {
      EXPECT_FLOAT_EQ(scale, 1.0F) << "no zoom pulse";
    } else {
      EXPECT_NE(scale, 1.0F) << "the score pulses";
    }

    game::CheerPrompts& banner = *game::CheerPrompts::instance;
    banner.ShowCheerPrompt("Swish!", 6);
    world_->Frame(1.0F / 60.0F);
    world_->Frame(1.0F / 60.0F);
    // rect stays a live reference while width and grown are copies. After the 60 frames below, the
    // early width is compared with the final one: equal if the banner took its size at once,
    // smaller if it unfolded.
    const engine::RectTransform& rect = *banner.promptRect;
    const float width = rect.sizeDelta.x;
    const float grown = rect.transform().localScale.x;
    for (int frame = 0; frame < 60; ++frame) world_->Frame(1.0F / 60.0F);
    if (reduced) {
      EXPECT_FLOAT_EQ(width, rect.sizeDelta.x) << "the banner takes its size at once";
      EXPECT_FLOAT_EQ(grown, 1.0F) << "a streak does not grow it";
    } else {
      EXPECT_LT(width, rect.sizeDelta.x) << "the banner unfolds";
      EXPECT_GT(grown, 1.0F) << "a streak grows it";
    }
  }
}

TEST_F(Motion, GentleConfettiIsFewerSlowerAndStillAndTheFullBurstComesBack) {
  Boot();
  engine::ParticleSettings full;
  // Round numbers make the gentle form easy to check: 36 pieces become 18, a top speed of 8
  // becomes 4, gravity of -9 becomes -4.5, and the spin drops to 0.
  full.bursts = {{0.0F, 36}};
  full.startSpeed = {4.0F, 8.0F};
  full.gravity = {0.0F, -9.0F, 0.0F};
  full.angularVelocity = {-9.0F, 9.0F};
  // Without this the system could emit by itself and spoil the particle counts below.
  full.playOnAwake = false;
  auto& particles = world_->CreateObject("confetti").AddComponent<engine::ParticleSystem>(full);
  const std::vector<engine::Ref<engine::ParticleSystem>> bursts{world_->MakeRef(particles)};
  // One object serves both calls, so it has to keep the full settings while the gentle ones are in
  // use. Otherwise the second call would start from 18 pieces instead of 36.
  game::GoalConfetti confetti;

  game::SaveManager::instance->accessSettings.reducedMotion = true;
  confetti.Play(bursts, 10);
  EXPECT_EQ(particles.settings().bursts[0].count, 18);
  EXPECT_FLOAT_EQ(particles.settings().startSpeed.max, 4.0F);
  EXPECT_FLOAT_EQ(particles.settings().gravity.y, -4.5F);
  EXPECT_FLOAT_EQ(particles.settings().angularVelocity.max, 0.0F);
  // No frame has run since Play, so the burst's own 18 pieces are not out yet and any particle
  // here would be an extra one.
  EXPECT_EQ(particles.particleCount(), 0) << "no streak's extra pieces before the burst";

  game::SaveManager::instance->accessSettings.reducedMotion = false;
  confetti.Play(bursts, 10);
  EXPECT_EQ(particles.settings().bursts[0].count, 36);
  EXPECT_FLOAT_EQ(particles.settings().startSpeed.max, 8.0F);
  // Again before any frame: these 10 come from the second argument alone, and the 36 of the burst
  // are still to follow.
  EXPECT_EQ(particles.particleCount(), 10) << "the streak's extra pieces at once";
}

}  // namespace
