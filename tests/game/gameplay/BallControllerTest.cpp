/*
 * Checks what a tap does to the ball and when taps count at all. Taps are injected into the
 * engine's input and take effect on the following frames, so each test steps the world before it
 * looks. The results are read from the rigid body, from the static input broadcast or from the
 * ball's input flag. Handlers on the static broadcasts capture locals of the test and are
 * therefore unsubscribed before it returns.
 */
#include <string>
#include <vector>

#include "GameSceneFixture.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/gameplay/BallManager.hpp"

namespace {

using BallTaps = testsupport::GameSceneTest;

// The rows fit a strength of four times the distance from the centre, held at 1: a tap at 0.4 is
// 0.1 away and gives 0.4, one at 0.1 is 0.4 away and would give 1.6.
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
    // Puts the ball back at rest for every case, so the velocity read below comes from this tap
    // alone.
    Throw({0.0F, 0.0F, 0.0F}, glm::vec3(0.0F));
    input.InjectTap({540.0F * c.fraction, 300.0F});
    Frames(2);  // the tap, then the physics step that carries its impulse and torque
    const glm::vec3 v = Ball().rb->velocity();
    EXPECT_FLOAT_EQ(Ball().forceDirection, c.forceDirection);
    // An impulse changes velocity by impulse over mass. The signed strength scales forceAmount, so
    // a centre tap gives no sideways speed.
    EXPECT_NEAR(v.x, c.strength * c.forceDirection * Ball().forceAmount / mass, 0.05F);
    // Only a lower bound, which leaves room for whatever else slows the ball during the step.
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
  // The button sits in the screen's zero corner, so the tap at (20, 20) lands on it while those at
  // (100, 400) stay clear.
  button.AddComponent<engine::RectTransform>().Anchor({0.0F, 0.0F}, {200.0F, 200.0F});
  button.AddComponent<engine::Image>();
  button.AddComponent<engine::Button>();
  // Gives the new canvas and button a frame in the world before they are tapped.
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
  // The handler holds a reference to the local counter, and the broadcast outlives this test.
  game::BallController::BallInputBroadcast.Unsubscribe(token);
}

// GameManager switches the input on before the level's start and continuation are heard and off
// only after its end is heard; a ball being replaced by an equip no longer follows.
TEST_F(BallTaps, TheLevelSwitchesTheInputAroundItsBroadcastsForTheBallInPlayOnly) {
  Boot();
  game::GameManager& game = *game::GameManager::instance;
  std::vector<std::string> heard;
  // Notes the input flag at the very moment of the broadcast, which is what reveals the order;
  // looking after the call would show only the final state.
  const auto note = [&heard](const std::string& what) { heard.push_back(what + (Ball().isBallInputActive ? " on" : " off")); };
  const auto started = game::GameManager::LevelStartedBroadcast.Subscribe([&] { note("started"); });
  const auto ended = game::GameManager::LevelEndedBroadcast.Subscribe([&] { note("ended"); });
  const auto continued = game::GameManager::LevelContinuedBroadcast.Subscribe([&] { note("continued"); });
  game.LevelStarted();
  game.LevelEnded();
  EXPECT_FALSE(Ball().isBallInputActive);
  game.LevelContinued();
  EXPECT_EQ(heard, (std::vector<std::string>{"started on", "ended on", "continued on"}));

  // This reference stays valid only while no frame runs, since the replaced ball goes at the end
  // of the frame. The rest of the test steps no frames for that reason.
  game::BallController& replaced = Ball();
  const auto& balls = game::BallManager::instance->ballsDatabaseScriptableObj->ballsDatabase;
  ASSERT_GE(balls.size(), 2U);
  game::BallManager::instance->NewBallEquipped(balls[1].ballName);
  ASSERT_NE(&Ball(), &replaced) << "the equip made a new ball in play";
  // LevelContinued left the old ball's input on. If it still followed the game, this call would
  // switch it off.
  game.LevelEnded();
  EXPECT_TRUE(replaced.isBallInputActive) << "the replaced ball, gone at the end of the frame, is left alone";
  game.LevelStarted();
  EXPECT_TRUE(Ball().isBallInputActive);
  game::GameManager::LevelStartedBroadcast.Unsubscribe(started);
  game::GameManager::LevelEndedBroadcast.Unsubscribe(ended);
  game::GameManager::LevelContinuedBroadcast.Unsubscribe(continued);
}

}  // namespace
