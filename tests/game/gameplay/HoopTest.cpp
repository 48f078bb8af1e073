/*
 * Throws the real ball at the hoop and checks which passes score and for how much. The fixture
 * collects each announced value in goals, and the ball's collision flag decides whether a shot
 * counts as clean.
 */
#include <vector>

#include "engine/physics/SphereCollider.hpp"
#include "GameSceneFixture.hpp"

namespace {

using HoopGoals = testsupport::GameSceneTest;

TEST_F(HoopGoals, OnlyABallDroppingInFromAboveScores) {
  Boot();
  StartLevel();
  PlaceHoop({0.0F, 0.0F});
  const glm::vec3 hoop = HoopPosition();

  Throw(hoop + glm::vec3(0.0F, -1.4F, 0.0F), {0.0F, 9.0F, 0.0F});
  Seconds(1.5F);
  EXPECT_TRUE(goals.empty()) << "the closed ring stops a ball from below";
  // The trigger is still off after the throw from below, so the ball had nothing to score with.
  EXPECT_FALSE(game::Hoop::instance->goalTrigger->enabled());

  Throw(hoop + glm::vec3(0.0F, 1.5F, 0.0F), glm::vec3(0.0F));
  Seconds(1.0F);
  EXPECT_EQ(goals, std::vector<std::int32_t>{2}) << "a clean drop through the middle";
  EXPECT_LT(Ball().transform().WorldPosition().y, hoop.y) << "it went through";
}

TEST_F(HoopGoals, CleanShotsGrowAStreakThatARimTouchBreaks) {
  Boot();
  StartLevel();
  // Reads the hoop's position afresh on each call, because every goal sends the hoop somewhere
  // else.
  const auto dropIn = [this] {
    Ball().isBallCollided = false;  // as a tap would
    Throw(HoopPosition() + glm::vec3(0.0F, 1.5F, 0.0F), glm::vec3(0.0F));
    Seconds(1.5F);  // scored, and the hoop has moved on
  };
  dropIn();
  dropIn();
  dropIn();
  EXPECT_EQ(goals, (std::vector<std::int32_t>{2, 3, 4}));

  Ball().isBallCollided = false;
  // The ball's centre starts 0.25 outside the ring's radius, so it comes down on the rim instead
  // of through the middle.
  Throw(HoopPosition() + glm::vec3(game::PlayfieldTuning::kRingRadius + 0.25F, 1.2F, 0.0F), glm::vec3(0.0F));
  Seconds(1.5F);
  EXPECT_TRUE(Ball().isBallCollided) << "the drop hit the rim";
  EXPECT_EQ(game::Hoop::instance->clearShotMultiplier, 1);

  goals.clear();
  dropIn();
  EXPECT_EQ(goals, std::vector<std::int32_t>{2}) << "the streak starts again";
}

TEST_F(HoopGoals, ABallBouncingInsideTheRingScoresOnce) {
  Boot();
  StartLevel();
  PlaceHoop({0.0F, 0.0F});
  game::Hoop& hoop = *game::Hoop::instance;
  Throw(HoopPosition() + glm::vec3(0.0F, 1.5F, 0.0F), glm::vec3(0.0F));
  // Enter the trigger twice within the hold: the second entry is the same scorer.
  for (int frame = 0; frame < 60 && goals.empty(); ++frame) Frames(1);
  ASSERT_EQ(goals.size(), 1U);
  // Calls the handler directly, with no frame in between, so the repeat falls within the hold
  // without relying on a bounce.
  hoop.OnGoalTriggerEnter(*Ball().gameObject().GetComponent<engine::SphereCollider>());
  EXPECT_EQ(goals.size(), 1U);
}

}  // namespace
