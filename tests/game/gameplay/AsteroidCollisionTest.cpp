/*
 * Runs the asteroid hazard in practice levels and checks which rocks end the level. The tests
 * start a level, trigger the shower with DebugHazardFunction and step frames until rocks have
 * landed or spread out. Three of them first narrow the shower to a single line of fire, so that
 * where the rocks land does not depend on chance. Where a hit on the ball matters, a RockCounter
 * on the ball proves that it took place before the game state is checked.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/physics/ParticleCollisionListener.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "ModesTestScene.hpp"

namespace {

using game::GameModes;
using game::test::ModesTestScene;

// On the ball: counts the rocks that reach it.
class RockCounter : public engine::Component, public engine::ParticleCollisionListener {
 public:
  int hits = 0;
  void OnParticleCollision(engine::GameObject& /*other*/) override { ++hits; }
};

TEST(AsteroidCollision, ARockThatHitsTheBallEndsTheLevelUnlessItIsTheBowlingBall) {
  // A new scene is built for each ball, so a level ended by one ball cannot affect the next.
  for (const auto& [ballName, ends] : {std::pair{"Hardwood Classic", true}, std::pair{"Moon Rock", true}, std::pair{"Bowling Ball", false}}) {
    SCOPED_TRACE(ballName);
    ModesTestScene s(ballName);
    auto& counter = s.ball->gameObject().AddComponent<RockCounter>();
    s.Start(GameModes::Practice);
    // Aim the shower straight along the ground at the resting ball, from 3 units to its left.
    engine::ParticleSystem& shower = *s.hazards->asteroidEfx;
    // Zero radius and zero cone angle remove the spread: all rocks leave from one point in one
    // direction. These settings must be in place before the hazard starts emitting.
    shower.settings().shapeRadius = 0.0F;
    shower.settings().coneAngleDegrees = 0.0F;
    shower.settings().coneDirection = {1.0F, 0.0F, 0.0F};
    shower.transform().localPosition = s.ball->transform().localPosition - glm::vec3(3.0F, 0.0F, 0.0F);
    s.hazards->DebugHazardFunction();

    // Stops at the first hit and gives up after 120 frames, so a shower that misses fails the
    // assertion below instead of looping forever.
    for (int frame = 0; frame < 120 && counter.hits == 0; ++frame) s.Frames(1);
    ASSERT_GT(counter.hits, 0) << "a rock reached the ball";
    // One more frame lets the game react to the hit before its state is read.
    s.Frames(1);
    EXPECT_EQ(s.gm->isGameOver, ends);
    EXPECT_EQ(shower.isEmitting(), !ends) << "the level's end stops the shower";
  }
}

TEST(AsteroidCollision, RocksStillInFlightAfterTheShowerLiftedDoNotEndTheLevel) {
  ModesTestScene s;
  auto& counter = s.ball->gameObject().AddComponent<RockCounter>();
  s.Start(GameModes::Practice);
  engine::ParticleSystem& shower = *s.hazards->asteroidEfx;
  shower.settings().shapeRadius = 0.0F;
  shower.settings().coneAngleDegrees = 0.0F;
  shower.settings().coneDirection = {1.0F, 0.0F, 0.0F};
  shower.transform().localPosition = s.ball->transform().localPosition - glm::vec3(3.0F, 0.0F, 0.0F);
  s.hazards->DebugHazardFunction();
  // Six frames are enough for a rock to appear but too few for it to cross the 3 units to the
  // ball; the two assertions below hold the test to that.
  s.Frames(6);
  ASSERT_GT(shower.particleCount(), 0);
  ASSERT_EQ(counter.hits, 0);
  // Lifting the hazard stops new rocks but leaves those in flight alive and still able to collide,
  // which is the case under test.
  s.hazards->DeactivateHazard();
  ASSERT_FALSE(shower.isEmitting());

  for (int frame = 0; frame < 120 && counter.hits == 0; ++frame) s.Frames(1);
  ASSERT_GT(counter.hits, 0) << "a rock of the lifted shower reached the ball";
  s.Frames(1);
  EXPECT_FALSE(s.gm->isGameOver);
}

TEST(AsteroidCollision, TheShowersRocksAllFlyAcrossTheBallsPlane) {
  ModesTestScene s;
  s.Start(GameModes::Practice);
  s.hazards->DebugHazardFunction();
  s.Seconds(3.0);
  const engine::ParticleSystem& shower = *s.hazards->asteroidEfx;
  ASSERT_GT(shower.particleCount(), 4);
  // The farthest distance to the right of the spawn point that a live rock has reached.
  float spanX = 0.0F;
  for (const engine::Particle& rock : shower.particles()) {
    EXPECT_EQ(rock.position.z, 0.0F);
    EXPECT_EQ(rock.velocity.z, 0.0F);
    EXPECT_GT(rock.velocity.x, 0.0F) << "left to right";
    spanX = std::max(spanX, rock.position.x - game::scenes::kAsteroidSpawn.x);
  }
  EXPECT_GT(spanX, 5.0F) << "rocks get well into the play field";
}

TEST(AsteroidCollision, RocksThatHitAnythingButTheBallLeaveTheLevelRunning) {
  ModesTestScene s;
  s.Start(GameModes::Practice);
  engine::ParticleSystem& shower = *s.hazards->asteroidEfx;
  shower.settings().shapeRadius = 0.0F;
  shower.settings().coneAngleDegrees = 0.0F;
  shower.settings().coneDirection = {0.0F, -1.0F, 0.0F};
  shower.transform().localPosition = s.ball->transform().localPosition + glm::vec3(3.0F, 2.0F, 0.0F);  // onto the ground beside it
  s.hazards->DebugHazardFunction();
  s.Seconds(3.0);
  EXPECT_FALSE(s.gm->isGameOver);
  // Shows that rocks were really in play, so the level did not keep running merely because nothing
  // fell.
  EXPECT_GT(shower.particleCount(), 0);
}

}  // namespace
