/*
 * Checks that the hoop's rim is off while its anchor moves after a goal and comes back afterwards,
 * also when the hoop is hidden halfway, and that no hoop shows without a level. The tests call the
 * manager directly and step frames of 1/60 s.
 */
#include "GameSceneFixture.hpp"
#include "engine/ui/Label.hpp"

namespace {

using HoopMoves = testsupport::GameSceneTest;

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

}  // namespace
