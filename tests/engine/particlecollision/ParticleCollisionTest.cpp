/*
 * Checks that particles flying into colliders are reported to listeners on both objects. The
 * fixture puts an emitter and a ball on one line and gives each a HitRecorder, which notes the
 * name of the other side. A test emits a single particle, steps the world and reads both lists.
 * The render system has to be present, since it moves the particles, but it draws to a null
 * backend.
 */
#include <memory>

#include "engine/particlecollision/ParticleCollision.hpp"
#include "engine/physics/ParticleCollisionListener.hpp"
#include "engine/physics/PhysicsFixture.hpp"
#include "engine/render/NullRenderBackend.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderSystem.hpp"

namespace engine::test {
namespace {

class HitRecorder final : public Component, public ParticleCollisionListener {
 public:
  std::vector<std::string> hits;
  void OnParticleCollision(GameObject& other) override { hits.push_back(other.name()); }
};

// A shower emitter at x = -5 shooting single rocks along +x at a ball at the origin; the render
// system moves the particles, as in the game.
class ParticleCollisionTest : public PhysicsTest {
 protected:
  void SetUp() override {
    world.AddSystem<RenderSystem>(world, std::make_unique<NullRenderBackend>(), glm::ivec2{540, 960});
    ball = &Ball("Ball", {0.0F, 0.0F, 0.0F}, 0.5F, {.useGravity = false});
    // Set apart on a layer of its own number so that the mask test can single the ball out.
    ball->layer = 3;
    ballHits = &ball->AddComponent<HitRecorder>();
    shower = &world.CreateObject("Shower");
    shower->transform().localPosition = {-5.0F, 0.0F, 0.0F};
    ParticleSettings settings;
    // No play on awake and a rate of zero leave Emit as the only source, so a test knows how many
    // particles fly.
    settings.playOnAwake = false;
    settings.rateOverTime = 0.0F;
    settings.shape = EmitterShape::Cone;
    settings.coneDirection = {1.0F, 0.0F, 0.0F};
    // No angle and no radius: each particle leaves from the emitter's own position straight along
    // +x and cannot miss.
    settings.coneAngleDegrees = 0.0F;
    settings.shapeRadius = 0.0F;
    settings.startSpeed = {10.0F, 10.0F};
    settings.startSize = {0.2F, 0.2F};
    // At speed 10 this allows 30 units of flight, well over the 4.5 to the near side of the ball.
    settings.startLifetime = {3.0F, 3.0F};
    system = &shower->AddComponent<ParticleSystem>(settings);
    collision = &shower->AddComponent<ParticleCollision>();
    showerHits = &shower->AddComponent<HitRecorder>();
    Step();
  }

  // Plain pointers into objects that the world owns.
  GameObject* ball = nullptr;
  GameObject* shower = nullptr;
  ParticleSystem* system = nullptr;
  ParticleCollision* collision = nullptr;
  HitRecorder* ballHits = nullptr;
  HitRecorder* showerHits = nullptr;
};

TEST_F(ParticleCollisionTest, AParticleFlyingIntoTheBallIsReportedOnceToBothSides) {
  system->Emit(1);
  Step(60);
  ASSERT_EQ(ballHits->hits.size(), 1U);
  EXPECT_EQ(ballHits->hits.front(), "Shower");
  // One hit per side, although the test goes on stepping long enough for a repeated report to
  // show.
  ASSERT_EQ(showerHits->hits.size(), 1U);
  EXPECT_EQ(showerHits->hits.front(), "Ball");
  EXPECT_EQ(Body(*ball).velocity(), glm::vec3(0.0F)) << "particles do not push bodies";
}

TEST_F(ParticleCollisionTest, LayerMaskDecidesWhatParticlesHit) {
  // Every layer but the ball's; below, the mask is turned round to the ball's layer alone.
  collision->layers = ~LayerBit(3);
  system->Emit(1);
  Step(60);
  EXPECT_TRUE(ballHits->hits.empty());
  collision->layers = LayerBit(3);
  system->Emit(1);
  Step(60);
  EXPECT_EQ(ballHits->hits.size(), 1U);
}

TEST_F(ParticleCollisionTest, FastParticlesDoNotSkipThinColliders) {
  GameObject& pane = Box("Pane", {-2.0F, 0.0F, 0.0F}, {0.02F, 2.0F, 2.0F});
  auto& paneHits = pane.AddComponent<HitRecorder>();
  // At 120 units per second and sixty steps a second a particle moves 2 units per step, far more
  // than the pane's 0.02 along x. Testing only where it lands would miss the pane, so the path
  // between positions has to be checked.
  system->settings().startSpeed = {120.0F, 120.0F};
  system->Emit(1);
  Step(10);
  EXPECT_EQ(paneHits.hits.size(), 1U);
}

}  // namespace
}  // namespace engine::test
