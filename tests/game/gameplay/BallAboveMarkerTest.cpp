/*
 * Places the ball at chosen points and checks how the badge answers one frame later. The points
 * run from the middle of the view, over its top edge, to far above and far to the side. Visibility
 * is read from the group's alpha, position and size from the marker's rectangle.
 */
#include "GameSceneFixture.hpp"
#include "game/gameplay/BallAboveMarker.hpp"

namespace {

using BallAboveMarker = testsupport::GameSceneTest;

// The badge shows only while the whole ball is above the view, follows it sideways, keeps inside the
// screen's width and shrinks as the ball climbs.
TEST_F(BallAboveMarker, FollowsTheBallOnlyWhileItIsAboveTheView) {
  Boot();
  StartLevel();
  auto* marker = world_->FindFirst<game::BallAboveMarker>();
  ASSERT_NE(marker, nullptr);
  // Puts the ball at rest at the given point and runs one frame so the marker can react. Later
  // lines read the marker as this last call left it.
  const auto shownAt = [&](glm::vec3 ball) {
    Throw(ball, glm::vec3(0.0F));
    Frames(1);
    return marker->group->alpha > 0.0F;
  };
  EXPECT_FALSE(shownAt({0.0F, 0.0F, 0.0F})) << "in view";
  EXPECT_FALSE(shownAt({0.0F, 6.2F, 0.0F})) << "still partly in view at the top edge";

  ASSERT_TRUE(shownAt({-1.0F, 7.0F, 0.0F}));
  const glm::vec2 left = marker->marker->anchoredPosition;
  const float nearScale = marker->marker->transform().localScale.x;
  ASSERT_TRUE(shownAt({1.0F, 7.0F, 0.0F}));
  EXPECT_GT(marker->marker->anchoredPosition.x, left.x + 100.0F) << "the badge follows the ball sideways";
  EXPECT_LT(marker->marker->anchoredPosition.y, 0.0F) << "under the top edge, not beyond it";

  ASSERT_TRUE(shownAt({50.0F, 12.0F, 0.0F}));
  // The width is in canvas units, like anchoredPosition, not in screen pixels. The badge's right
  // edge is its position plus half its size, and a ball 50 units to the side would carry it far
  // past that limit if nothing held it.
  const float width = marker->canvas->CanvasSize(marker->canvas->gameObject().world().FindSystem<engine::Input>()->screenSize()).x;
  EXPECT_LE(marker->marker->anchoredPosition.x + marker->marker->sizeDelta.x * 0.5F, width + 0.01F) << "kept on screen";
  EXPECT_LT(marker->marker->transform().localScale.x, nearScale) << "smaller the higher the ball";
}

}  // namespace
