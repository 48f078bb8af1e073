#include <string>
#include <vector>

#include "GameSceneFixture.hpp"
#include "game/bot/Autoplayer.hpp"
#include "game/gameplay/BallManager.hpp"

namespace {

using Placement = testsupport::GameSceneTest;

// The camera's view is 6.75 x 12 world units; the hoop keeps to the middle two fifths of its width
// and the middle half of its height.
constexpr glm::vec2 kHalfRange{6.75F / 5.0F, 12.0F / 4.0F};

TEST_F(Placement, NewPositionsStayInTheMiddleOfTheViewAtZeroDepth) {
  Boot();
  glm::vec2 low(0.0F);
  glm::vec2 high(0.0F);
  for (int i = 0; i < 500; ++i) {
    const glm::vec3 p = game::HoopManager::instance->GetRandomHoopPositions();
    ASSERT_LE(std::abs(p.x), kHalfRange.x + 1e-4F);
    ASSERT_LE(std::abs(p.y), kHalfRange.y + 1e-4F);
    EXPECT_FLOAT_EQ(p.z, 0.0F);
    low = glm::min(low, glm::vec2(p));
    high = glm::max(high, glm::vec2(p));
  }
  EXPECT_LT(low.x, -0.9F * kHalfRange.x);
  EXPECT_GT(high.y, 0.9F * kHalfRange.y) << "the whole range is used";
}

// The bot stands in for a decent player: with every ball it must score at the corners of the range.
TEST_F(Placement, EveryCornerOfTheRangeIsReachableWithEveryBall) {
  Boot();
  const std::vector<glm::vec2> spots = {{-kHalfRange.x, kHalfRange.y}, {kHalfRange.x, kHalfRange.y}, {-kHalfRange.x, -kHalfRange.y},
                                        {kHalfRange.x, -kHalfRange.y}, {0.0F, 0.0F}};
  const auto balls = game::BallManager::instance->ballsDatabaseScriptableObj;
  for (const game::BallsDatabase& entry : balls->ballsDatabase) {
    game::BallManager::instance->NewBallEquipped(entry.ballName);
    Frames(5);
    StartLevel();
    game::bot::Autoplayer bot(*world_);
    for (const glm::vec2 spot : spots) {
      SCOPED_TRACE(entry.ballName + " at (" + std::to_string(spot.x) + ", " + std::to_string(spot.y) + ")");
      PlaceHoop(spot);
      goals.clear();
      int taps = 0;
      for (int frame = 0; frame < 60 * 40 && goals.empty() && taps < 25; ++frame) {
        if (bot.Think()) ++taps;
        Frames(1);
      }
      EXPECT_FALSE(goals.empty()) << "no goal in " << taps << " taps";
      Seconds(1.0F);
    }
    game::GameManager::instance->LevelEnded();
  }
}

}  // namespace
