// The two framing components: with no targets they leave the camera alone; with two players the
// orthographic zoom fits both with its margin, and the centre-distance zoom follows the second player.
#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/render/Camera.hpp"
#include "game/multiplayer/objects/PlayerTracking.hpp"
#include "game/multiplayer/objects/TwoPlayerOrthoCamera_Network.hpp"
#include "game/base/GameSettings.hpp"
#include "game/save/SaveManager.hpp"
#include "support/GameplayTestWorld.hpp"
#include "support/TempDir.hpp"

namespace {

// Both components sit on one camera and write the same orthographicSize, so a test of one zoom
// switches the other component off. The tests that expect no change leave both on.
class TwoPlayerCameraTest : public ::testing::Test {
 protected:
  TwoPlayerCameraTest() {
    auto& cameraObject = t_.world.CreateObject("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.transform().localPosition = {0.0F, 0.0F, 10.0F};
    camera_ = &cameraObject.AddComponent<engine::Camera>();
    // Lies below the 8.0 minimum that the orthographic zoom holds, so a write by that component
    // without targets would show as a changed size.
    camera_->orthographicSize = 6.0F;
    ortho_ = &cameraObject.AddComponent<game::TwoPlayerOrthoCamera_Network>();
    tracking_ = &cameraObject.AddComponent<game::PlayerTracking>();
    host_ = &Player("hostBall", {-1.0F, 0.0F, 0.0F});
    client_ = &Player("clientBall", {1.0F, 0.0F, 0.0F});
  }

  engine::GameObject& Player(const char* name, glm::vec3 position) {
    auto& ball = t_.world.CreateObject(name);
    ball.transform().localPosition = position;
    // Kinematic, so gravity and contacts do not move the ball and it stays where a test writes its
    // localPosition.
    ball.AddComponent<engine::RigidBody>(engine::RigidBodySettings{.isKinematic = true});
    ball.AddComponent<engine::SphereCollider>(0.4F);
    return ball;
  }

  // Owns the objects that the pointers below refer to, so they hold only as long as this world
  // does.
  testsupport::GameplayTestWorld t_;
  engine::Camera* camera_ = nullptr;
  game::TwoPlayerOrthoCamera_Network* ortho_ = nullptr;
  game::PlayerTracking* tracking_ = nullptr;
  engine::GameObject* host_ = nullptr;
  engine::GameObject* client_ = nullptr;
};

TEST_F(TwoPlayerCameraTest, WithoutTargetsNeitherZoomTouchesTheCamera) {
  t_.Seconds(2.0);
  EXPECT_FLOAT_EQ(camera_->orthographicSize, 6.0F);
  EXPECT_EQ(camera_->transform().WorldPosition(), glm::vec3(0.0F, 0.0F, 10.0F));
}

TEST_F(TwoPlayerCameraTest, TheOrthographicZoomFitsBothPlayersAndNeverGoesBelowItsMinimum) {
  tracking_->SetEnabled(false);
  ortho_->SetTwoPlayers(host_->handle(), client_->handle());
  // Close together the wanted size is below the minimum, which holds.
  t_.Seconds(1.0);
  EXPECT_FLOAT_EQ(camera_->orthographicSize, 8.0F);

  // Far apart vertically on a portrait screen: the box's height decides, half of it with the margin.
  host_->transform().localPosition = {0.0F, -10.0F, 0.0F};
  client_->transform().localPosition = {0.0F, 12.0F, 0.0F};
  t_.Seconds(1.0);
  // The box runs from y -10 to 12, so 22 plus the margin of 4, halved, gives 13, well above the
  // minimum of 8. Both players stand at x 0, so the width asks for only 4 / 0.5625 / 2, about 3.6.
  EXPECT_NEAR(camera_->orthographicSize, (22.0F + 4.0F) * 0.5F, 0.01F);

  // Far apart sideways: the box's width over the aspect ratio decides.
  host_->transform().localPosition = {-20.0F, 0.0F, 0.0F};
  client_->transform().localPosition = {20.0F, 0.0F, 0.0F};
  t_.Seconds(1.0);
  const float aspect = 540.0F / 960.0F;
  // The 40 units between the players plus the margin of 4 make 44; over the aspect ratio of 0.5625
  // that is about 78.2, and half of it about 39.1. The height now asks for only 2.
  EXPECT_NEAR(camera_->orthographicSize, (44.0F / aspect) * 0.5F, 0.05F);
  EXPECT_EQ(camera_->transform().WorldPosition(), glm::vec3(0.0F, 0.0F, 10.0F)) << "the camera never moves";
}

TEST_F(TwoPlayerCameraTest, TheCentreDistanceZoomFollowsTheSecondPlayerWithinItsLimits) {
  ortho_->SetEnabled(false);
  tracking_->SetTwoPlayers(host_->handle(), client_->handle());
  struct Case {
    float clientX;
    float size;
  };
  // The sizes fit 5 plus the second player's distance from x 0, capped at 8.45: -2.5 gives 7.5,
  // while 9 would give 14 and is held at the cap. The first player stays at x -1 throughout. Each
  // case starts from the size the one before left, so the zoom gets three seconds to settle.
  for (const Case& c : {Case{1.0F, 6.0F}, Case{-2.5F, 7.5F}, Case{0.0F, 5.0F}, Case{9.0F, 8.45F}}) {
    client_->transform().localPosition = {c.clientX, 0.0F, 0.0F};
    t_.Seconds(3.0);
    EXPECT_NEAR(camera_->orthographicSize, c.size, 0.01F) << "second player at x " << c.clientX;
  }
}

TEST_F(TwoPlayerCameraTest, WithReducedMotionNeitherZoomMovesTheCamera) {
  const testsupport::TempDir dir;
  t_.world.AddSystem<game::GameSettings>().dataDirectory = dir.path();
  t_.world.CreateObject("SaveManager").AddComponent<game::SaveManager>().accessSettings.reducedMotion = true;
  // With these targets the orthographic zoom would want about 39.1 and the centre-distance zoom
  // its cap of 8.45, so a size still at 6 shows that neither acted.
  ortho_->SetTwoPlayers(host_->handle(), client_->handle());
  tracking_->SetTwoPlayers(host_->handle(), client_->handle());
  host_->transform().localPosition = {-20.0F, 0.0F, 0.0F};
  client_->transform().localPosition = {20.0F, 0.0F, 0.0F};
  t_.Seconds(2.0);
  EXPECT_FLOAT_EQ(camera_->orthographicSize, 6.0F) << "the scene's framing holds";
}

}  // namespace
