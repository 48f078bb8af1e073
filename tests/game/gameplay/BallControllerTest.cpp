#include <vector>

#include "GameSceneFixture.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"

namespace {

using BallTaps = testsupport::GameSceneTest;

struct TapCase {
  float fraction;  // of the screen's width, from the left
  float strength;
  float forceDirection;
  float spin;  // sign of the spin about z
};

TEST_F(BallTaps, SideSetsTheDirectionAndDistanceFromTheCentreTheStrength) {
  const TapCase cases[] = {
      {0.1F, 1.0F, -1.0F, 1.0F},  // outer quarter: full strength
      {0.4F, 0.4F, -1.0F, 1.0F},
      {0.5F, 0.0F, 1.0F, -1.0F},  // the centre line is the right half, straight up
      {0.8F, 1.0F, 1.0F, -1.0F},
  };
  Boot();
  StartLevel();
  engine::Input& input = *world_->FindSystem<engine::Input>();
  const float mass = Ball().rb->mass();
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.fraction);
    Throw({0.0F, 0.0F, 0.0F}, glm::vec3(0.0F));
    input.InjectTap({540.0F * c.fraction, 300.0F});
    Frames(2);  // the tap, then the physics step that carries its impulse and torque
    const glm::vec3 v = Ball().rb->velocity();
    EXPECT_FLOAT_EQ(Ball().forceDirection, c.forceDirection);
    EXPECT_NEAR(v.x, c.strength * c.forceDirection * Ball().forceAmount / mass, 0.05F);
    EXPECT_GT(v.y, 0.8F * Ball().bounceAmount / mass) << "every tap kicks up by the same amount";
    EXPECT_GT(Ball().rb->angularVelocity().z * c.spin, 0.0F);
  }
}

TEST_F(BallTaps, TapsCountOnlyWhileALevelRunsUnpausedAndNotOnTheUi) {
  Boot();
  int taps = 0;
  const auto token = game::BallController::BallInputBroadcast.Subscribe([&taps] { ++taps; });
  engine::Input& input = *world_->FindSystem<engine::Input>();
  const auto tap = [&](glm::vec2 point) {
    input.InjectTap(point);
    Frames(1);
  };
  tap({100.0F, 400.0F});
  EXPECT_EQ(taps, 0) << "no level yet";
  StartLevel();
  tap({100.0F, 400.0F});
  EXPECT_EQ(taps, 1);

  engine::GameObject& canvas = world_->CreateObject("testCanvas");
  canvas.AddComponent<engine::Canvas>();
  engine::GameObject& button = world_->CreateObject("testButton", &canvas.transform());
  button.AddComponent<engine::RectTransform>().Anchor({0.0F, 0.0F}, {200.0F, 200.0F});
  button.AddComponent<engine::Image>();
  button.AddComponent<engine::Button>();
  Frames(1);
  tap({20.0F, 20.0F});
  EXPECT_EQ(taps, 1) << "a tap on a button is not a kick";

  game::GameManager::instance->isGamePaused = true;
  tap({100.0F, 400.0F});
  game::GameManager::instance->isGamePaused = false;
  EXPECT_EQ(taps, 1) << "paused";
  game::GameManager::instance->LevelEnded();
  tap({100.0F, 400.0F});
  EXPECT_EQ(taps, 1) << "the level is over";
  game::GameManager::instance->LevelContinued();
  tap({100.0F, 400.0F});
  EXPECT_EQ(taps, 2);
  game::BallController::BallInputBroadcast.Unsubscribe(token);
}

}  // namespace
