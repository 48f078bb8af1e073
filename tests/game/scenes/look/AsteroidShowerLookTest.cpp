/*
 * Plays the asteroid shower against a resting ball in the drawn game scene and checks what the
 * rocks do to the level and how they look. SetUp boots the game, starts a level and narrows the
 * shower to one line through the ball. The tests then raise the hazard, step frames by hand and
 * read either the game-over flag or the meshes in the rock pool. A counter on the ball tells them
 * when a rock has arrived, so they wait for the hit itself and not for a guessed time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/World.hpp"
#include "engine/physics/ParticleCollisionListener.hpp"
#include "engine/render/GlRenderBackend.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/OffscreenGl.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderSystem.hpp"
#include "game/core/GameManager.hpp"
#include "game/base/GameSettings.hpp"
#include "game/core/SceneLoader.hpp"
#include "game/gameplay/BallManager.hpp"
#include "game/gameplay/HazardManager.hpp"
#include "game/gameplay/Hoop.hpp"
#include "game/gameplay/HoopManager.hpp"
#include "game/save/SaveManager.hpp"
#include "game/scenes/look/AsteroidLook.hpp"
#include "game/scenes/Scenes.hpp"
#include "game/ui/MenuManager.hpp"
#include "support/TempDir.hpp"
#include "support/BootGame.hpp"

namespace {

constexpr glm::ivec2 kScreen{270, 480};

// Counts what the shower's rocks reach, on the ball.
class RockCounter : public engine::Component, public engine::ParticleCollisionListener {
 public:
  int hits = 0;
  // The sender is not looked at: each call adds one.
  void OnParticleCollision(engine::GameObject& /*other*/) override { ++hits; }
};

// The scene "Game" in a window (the offscreen driver), so the look and its goal confetti are there, with
// a level running and the asteroid shower aimed along the ground at the resting ball.
class AsteroidShowerLook : public ::testing::Test {
 protected:
  void SetUp() override {
    auto window = engine::test::MakeOffscreenWindow(kScreen);
    // A skip in SetUp also keeps the test body from running, so the pointers below are never used
    // while still null.
    if (!window) GTEST_SKIP() << "no GL context on this machine";
    auto backend = engine::GlRenderBackend::Create(std::move(window));
    ASSERT_NE(backend, nullptr);
    testsupport::BootGame(world_, {.dataDirectory = folder_.path(),
                                   .input = std::nullopt,
                                   .nullAudio = false,
                                   .renderScreen = kScreen,
                                   .backend = std::move(backend),
                                   .settings = [](game::GameSettings& s) { s.headless = false; }});
    Step(1);
    game::SaveManager::instance->SaveNewGameData("TutorialComplete", true);
    game::MenuManager::instance->HideMenu();
    // 90 frames of 1/60 s are 1.5 seconds of game time. The shower is aimed once, further down, so
    // the ball has to lie still by then.
    Step(90);  // the ball settles on the court
    // Set before LevelStarted, so the level begins in this mode.
    game::GameManager::instance->gameModes = game::GameModes::Practice;
    game::GameManager::instance->LevelStarted();
    ball_ = world_.Resolve(game::BallManager::instance->activeBall);
    ASSERT_NE(ball_, nullptr);
    counter_ = &ball_->AddComponent<RockCounter>();
    shower_ = game::HazardManager::instance->asteroidEfx.Get();
    ASSERT_NE(shower_, nullptr);
    // No radius and no cone angle make the rocks start at one point and fly one way, along +x.
    // Starting 3 units to the -x side of the ball, their line runs through it.
    shower_->settings().shapeRadius = 0.0F;
    shower_->settings().coneAngleDegrees = 0.0F;
    shower_->settings().coneDirection = {1.0F, 0.0F, 0.0F};
    shower_->transform().localPosition = ball_->transform().WorldPosition() - glm::vec3(3.0F, 0.0F, 0.0F);
  }

  void Step(int frames) {
    for (int i = 0; i < frames; ++i) world_.Frame(1.0F / 60.0F);
  }
  // The goal's confetti, moved onto the ball and burst there, as a goal bursts it around the ball.
  void BurstConfettiOnTheBall() {
    const game::HoopManager* hoops = game::HoopManager::instance;
    engine::GameObject* model = hoops != nullptr ? world_.Resolve(hoops->activeHoop) : nullptr;
    ASSERT_NE(model, nullptr);
    auto* hoop = model->GetComponent<game::Hoop>();
    ASSERT_NE(hoop, nullptr);
    ASSERT_FALSE(hoop->goalParticleSystem.empty()) << "the look dresses the hoop with confetti";
    for (const auto& confetti : hoop->goalParticleSystem) confetti->transform().SetWorldPosition(ball_->transform().WorldPosition());
    hoop->DoGoalParticleEfx(1);
  }
  // Frames until a rock reaches the ball; true if one did.
  bool UntilARockReachesTheBall() {
    // Gives up after 120 frames, two seconds of game time, and stops early at the first hit. The
    // counter is not reset here, so a hit from before the call counts too.
    for (int frame = 0; frame < 120 && counter_->hits == 0; ++frame) Step(1);
    // One frame more after the hit, so that its effect on the level is in place when the caller
    // reads it.
    Step(1);
    return counter_->hits > 0;
  }

  testsupport::TempDir folder_;
  engine::World world_{7};
  // These three point into objects that world_ owns; they are set in SetUp and not deleted here.
  engine::GameObject* ball_ = nullptr;
  RockCounter* counter_ = nullptr;
  engine::ParticleSystem* shower_ = nullptr;
};

TEST_F(AsteroidShowerLook, RocksOfALiftedShowerReachingTheBallAmidTheConfettiLeaveTheLevelRunning) {
  game::HazardManager::instance->DebugHazardFunction();
  // Six frames, a tenth of a second, put rocks in the air; the check after it makes sure that some
  // are there before the hazard is lifted.
  Step(6);
  ASSERT_GT(shower_->particleCount(), 0);
  game::HazardManager::instance->DeactivateHazard();
  BurstConfettiOnTheBall();
  // Without a real hit, the expectation that follows would hold for a shower that missed.
  ASSERT_TRUE(UntilARockReachesTheBall());
  EXPECT_FALSE(game::GameManager::instance->isGameOver);
}

// Counterpart of the test above: the same confetti and the same hit, but the hazard is still in
// force, so the level must end.
TEST_F(AsteroidShowerLook, ARockOfAShowerInForceThatReachesTheBallEndsTheLevel) {
  game::HazardManager::instance->DebugHazardFunction();
  BurstConfettiOnTheBall();
  ASSERT_TRUE(UntilARockReachesTheBall());
  EXPECT_TRUE(game::GameManager::instance->isGameOver);
}

// What is seen of a rock is a lit stone mesh at its particle (the flat sprite is clear) with an unlit
// trail behind it; once the last rock is gone, nothing of the pool is drawn.
TEST_F(AsteroidShowerLook, EachRockInFlightIsALitStoneWithATrail) {
  game::HazardManager::instance->DebugHazardFunction();
  Step(30);
  ASSERT_GT(shower_->particleCount(), 0);
  const auto* look = shower_->gameObject().GetComponent<game::scenes::AsteroidLook>();
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->shownRocks(), shower_->particleCount());
  EXPECT_EQ(shower_->settings().startColor.a, 0.0F);
  const engine::GameObject* pool = world_.Find("AsteroidRocks");
  ASSERT_NE(pool, nullptr);
  const auto drawn = [pool](const std::string& name) {
    std::vector<const engine::MeshRenderer*> found;
    for (const engine::Transform* child : pool->transform().children()) {
      const auto* renderer = child->gameObject().GetComponent<engine::MeshRenderer>();
      // A pool child without a mesh counts as not drawn, so the objects may stay in the pool after
      // their rock is gone.
      if (child->gameObject().name() == name && renderer != nullptr && renderer->mesh) found.push_back(renderer);
    }
    return found;
  };
  const auto rocks = drawn("AsteroidRock");
  ASSERT_EQ(static_cast<int>(rocks.size()), shower_->particleCount());
  EXPECT_EQ(static_cast<int>(drawn("AsteroidTrail").size()), shower_->particleCount());
  for (const engine::MeshRenderer* rock : rocks) {
    EXPECT_TRUE(rock->sharedMaterial->lit);
    const glm::vec3 at = rock->transform().WorldPosition();
    float nearest = 1e9F;
    // Finds the closest particle for each rock, because the pool need not have the order of the
    // particle list.
    for (const engine::Particle& particle : shower_->particles()) nearest = std::min(nearest, glm::length(particle.position - at));
    EXPECT_LT(nearest, 0.2F) << "a rock flies where its particle is";
  }

  game::HazardManager::instance->DeactivateHazard();
  // Lifting the hazard leaves rocks in flight, as the first test relies on, so the particles are
  // cleared as well. The frames after it let the look catch up.
  shower_->Clear();
  Step(2);
  EXPECT_EQ(look->shownRocks(), 0);
  EXPECT_TRUE(drawn("AsteroidRock").empty());
  EXPECT_TRUE(drawn("AsteroidTrail").empty());
}

}  // namespace
