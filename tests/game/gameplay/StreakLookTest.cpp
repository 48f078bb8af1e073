/*
 * Checks how goal feedback looks: where the banner stands in relation to the hoop, and how size,
 * pitch, confetti and colour follow the goal's value. The first test needs a running scene with a
 * main camera; the second calls the ramp functions directly with no world at all.
 */
#include "GameSceneFixture.hpp"
#include "engine/render/Camera.hpp"
#include "game/gameplay/StreakLook.hpp"

namespace {

using StreakLook = testsupport::GameSceneTest;

// Wherever the hoop stands, the banner and the "+N" stacked above it keep off the hoop's height.
TEST_F(StreakLook, TheBannerKeepsClearOfTheHoop) {
  Boot();
  StartLevel();
  const engine::Camera* camera = engine::Camera::Main(*world_);
  ASSERT_NE(camera, nullptr);
  // The hoop is tried low, in the middle and high, as the banner's height is worked out from the
  // scene each time.
  for (const float hoopY : {-3.0F, 0.0F, 3.0F}) {
    PlaceHoop({0.0F, hoopY});
    // Dividing by the pixel height gives a fraction of the screen, the unit the banner's height
    // uses.
    const float hoop = camera->WorldToScreenPoint(HoopPosition()).y / camera->pixelSize().y;
    const float banner = game::BannerHeightClearOfPlay(*world_);
    // The feedback fills the band from the banner up to kFeedbackAboveBanner over it, and the hoop
    // must be a tenth of the screen outside. With the banner at 0.7, a hoop below 0.6 is clear.
    const bool clear = hoop < banner - 0.1F || hoop > banner + game::kFeedbackAboveBanner + 0.1F;
    EXPECT_TRUE(clear) << "hoop at " << hoop << " of the screen, banner at " << banner;
  }
}

// Value 1 is the neutral point, and the size no longer grows past 7.
TEST(StreakLookRamp, GrowsWithTheStreakThenHolds) {
  EXPECT_FLOAT_EQ(game::StreakLook::Scale(1), 1.0F);
  EXPECT_FLOAT_EQ(game::StreakLook::Pitch(1), 1.0F);
  EXPECT_EQ(game::StreakLook::ExtraConfetti(1), 0);
  EXPECT_LT(game::StreakLook::Scale(2), game::StreakLook::Scale(4));
  EXPECT_LT(game::StreakLook::Pitch(4), game::StreakLook::Pitch(7));
  EXPECT_LT(game::StreakLook::ExtraConfetti(2), game::StreakLook::ExtraConfetti(8));
  EXPECT_FLOAT_EQ(game::StreakLook::Scale(50), game::StreakLook::Scale(7)) << "a long streak stays on screen";
  EXPECT_FLOAT_EQ(game::StreakLook::Scale(0), 1.0F) << "a value below a plain goal's looks like one";
  // With two colours, value 1 takes the first, and 9, far past the end, stays on the last.
  const game::StreakLook look{.colors = {engine::kWhite, engine::kBlack}};
  EXPECT_EQ(look.ColorFor(1, engine::kClear), engine::kWhite);
  EXPECT_EQ(look.ColorFor(9, engine::kClear), engine::kBlack);
  EXPECT_EQ(game::StreakLook{}.ColorFor(3, engine::kClear), engine::kClear) << "no ramp keeps the label's own colour";
}

}  // namespace
