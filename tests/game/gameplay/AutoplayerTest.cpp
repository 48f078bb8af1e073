#include <optional>

#include "GameSceneFixture.hpp"
#include "game/bot/Autoplayer.hpp"

namespace {

using Autoplayer = testsupport::GameSceneTest;

struct FirstTap {
  int frame = -1;
  glm::vec2 point{0.0F};
};

// The human touch only delays and shifts the precise bot's taps: the same seed, scene and ball give
// the precise bot's first tap, the reaction time later and within the tap error beside it.
TEST_F(Autoplayer, AHumanTouchTapsLateAndALittleOff) {
  const auto firstTap = [this](std::optional<game::bot::HumanTouch> touch) {
    Boot(3);
    StartLevel();
    game::bot::Autoplayer bot(*world_, touch);
    FirstTap tap;
    for (int frame = 0; frame < 600 && tap.frame < 0; ++frame) {
      if (const auto point = bot.Think()) tap = {frame, *point};
      Frames(1);
    }
    world_.reset();
    return tap;
  };
  const FirstTap precise = firstTap(std::nullopt);
  ASSERT_GE(precise.frame, 0) << "the bot taps a ball at rest";

  const FirstTap late = firstTap(game::bot::HumanTouch{.reactionFrames = 9, .tapErrorPixels = 0.0F});
  EXPECT_EQ(late.frame, precise.frame + 9);
  EXPECT_EQ(late.point, precise.point);

  const FirstTap off = firstTap(game::bot::HumanTouch{.reactionFrames = 0, .tapErrorPixels = 25.0F, .seed = 5});
  EXPECT_EQ(off.frame, precise.frame);
  EXPECT_LE(std::abs(off.point.x - precise.point.x), 25.0F);
  EXPECT_NE(off.point.x, precise.point.x) << "a human never taps the exact pixel";
  const FirstTap again = firstTap(game::bot::HumanTouch{.reactionFrames = 0, .tapErrorPixels = 25.0F, .seed = 5});
  EXPECT_EQ(again.point, off.point) << "the touch is seeded";
}

}  // namespace
