#include "GameSceneFixture.hpp"
#include "engine/ui/Label.hpp"

namespace {

using HoopMoves = testsupport::GameSceneTest;

// Where a crossed ball waits on the hoop's way, as a share of the move; the lid (1.5 wide) has gone a
// sixth of the way in the move's first frame, so a move of 3 leaves it clear of the ball at both ends.
constexpr float kSpotAlongTheMove = 0.6F;
constexpr float kShortestMove = 3.0F;
constexpr float kLowestSpot = -2.0F;
// The anchor's glide is all but done in 0.4 s, before the rim comes back.
constexpr int kTravelFrames = 24;

// The handle must resolve, so this is for use only after Boot.
engine::GameObject& Ring() { return *game::Hoop::instance->world().Resolve(game::Hoop::instance->torusColliderSet); }

TEST_F(HoopMoves, AGoalMovesTheAnchorInTheScreenPlaneAndShowsItsValue) {
  Boot();
  StartLevel();
  game::HoopManager& manager = *game::HoopManager::instance;
  manager.OnGoalSuccess(0);
  EXPECT_EQ(manager.scoreFeedbackLabel->text, "+0");
  EXPECT_TRUE(game::Hoop::instance->isHoopMoving);
  EXPECT_FALSE(Ring().activeSelf()) << "the rim is off while the hoop travels";
  Seconds(1.0F);
  EXPECT_FALSE(game::Hoop::instance->isHoopMoving);
  EXPECT_TRUE(Ring().activeSelf());
  EXPECT_FLOAT_EQ(manager.hoopController->transform().WorldPosition().z, 0.0F);
  const glm::vec3 anchor = manager.hoopController->transform().WorldPosition();
  EXPECT_NEAR(glm::distance(HoopPosition(), anchor), 0.0F, 0.12F) << "the hoop hangs from its anchor";
}

TEST_F(HoopMoves, HidingDuringAMoveLeavesTheRimOffUntilTheHoopShowsAgain) {
  Boot();
  StartLevel();
  game::HoopManager& manager = *game::HoopManager::instance;
  manager.OnGoalSuccess(1);
  Frames(5);
  // Five frames are about 0.08 s into the move, so the hoop is hidden while its rim is still off;
  // showing it has to bring the rim back and clear the moving flag.
  manager.DisableHoop();
  Seconds(1.0F);
  EXPECT_FALSE(game::Hoop::instance->gameObject().activeSelf()) << "hidden";
  manager.EnableHoop();
  Frames(20);
  EXPECT_TRUE(Ring().activeSelf());
  EXPECT_FALSE(game::Hoop::instance->isHoopMoving);

  game::GameManager::instance->LevelEnded();
  Seconds(0.5F);
  manager.EnableHoop();
  Frames(20);
  EXPECT_FALSE(world_->Resolve(manager.activeHoop)->activeSelf()) << "no level runs, so the hoop stays hidden";
}

// A hoop on its way to its next place passes through a ball it crosses: wherever the ball is against
// the ring, resting or falling, it is neither struck nor counted. Before each case a goal dropped in
// from above starts the move, as a player's does.
TEST_F(HoopMoves, AHoopOnItsWayPassesThroughABallItCrossesAndCountsNoGoal) {
  struct Case {
    const char* where;
    float height;  // of the ball's centre over the ring's
    float fall;    // the ball's downward speed
  };
  const Case cases[] = {
      {"resting in the lid's way", -0.08F, 0.0F},
      {"falling through the lid's way", -0.08F, 3.0F},
      {"just over the ring, where its ray finds the hoop", 0.3F, 0.0F},
      {"just under the lid", -0.5F, 0.0F},
  };
  Boot();
  StartLevel();
  game::HoopManager& manager = *game::HoopManager::instance;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    // A move long enough to carry the lid over the ball, with the ball clear of both of its ends and
    // high enough to fall freely while the hoop travels.
    glm::vec3 from;
    glm::vec3 spot;
    for (int tries = 0;; ++tries) {
      ASSERT_LT(tries, 20) << "no long enough move";
      from = HoopPosition();
      const std::size_t before = goals.size();
      Throw(from + glm::vec3(0.0F, 1.5F, 0.0F), glm::vec3(0.0F));
      for (int frame = 0; frame < 90 && goals.size() == before; ++frame) Frames(1);
      ASSERT_EQ(goals.size(), before + 1) << "the drop did not score";
      const glm::vec3 to = *manager.movingTo;
      spot = glm::mix(from, glm::vec3(to.x, to.y, from.z), kSpotAlongTheMove) + glm::vec3(0.0F, c.height, 0.0F);
      if (glm::distance(glm::vec2(from), glm::vec2(to)) >= kShortestMove && spot.y > kLowestSpot) break;
      Seconds(1.2F);
    }
    Throw(spot, {0.0F, -c.fall, 0.0F});
    const std::size_t goalsBefore = goals.size();
    float rise = 0.0F;
    float sideways = 0.0F;
    float lastFall = c.fall;
    for (int frame = 0; frame < kTravelFrames; ++frame) {
      Frames(1);
      const glm::vec3 velocity = Ball().rb->velocity();
      // Only gravity acts: the ball never falls slower than a frame before, nor moves sideways.
      rise = std::max(rise, lastFall + velocity.y);
      lastFall = -velocity.y;
      sideways = std::max(sideways, std::abs(velocity.x));
    }
    EXPECT_LT(rise, 0.01F) << "the hoop struck the ball";
    EXPECT_LT(sideways, 0.01F) << "the hoop struck the ball";
    EXPECT_EQ(goals.size(), goalsBefore) << "a hoop sweeping under a ball scored it";
    Seconds(1.2F);
  }
}

}  // namespace
