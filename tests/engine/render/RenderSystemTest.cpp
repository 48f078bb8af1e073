/*
 * Runs the render system in a world whose backend is the null one, and checks what a frame would
 * draw, advance or refuse without a window. Scenes are built from objects and components,
 * world_.Frame then updates the world and renders it, and the results are read back from the
 * backend's frame statistics, the world pass's last scene or the components themselves. Statistics
 * and scenes describe the latest frame, so a frame has to run between arranging and checking them.
 * Material copying, safe-area scaling and letterbox arithmetic need no frame and are tested on
 * plain objects at the end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/render/BlobShadow.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/Letterbox.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/MeshSway.hpp"
#include "engine/render/NullRenderBackend.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/Primitives.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/WorldRenderPass.hpp"
#include "support/TempDir.hpp"

namespace {

// Writes its label to a log shared by several passes, so that the log's order is the order in
// which they rendered. The pass keeps a reference to the vector, not a copy, so no frame may run
// once that vector has gone out of scope.
class RecordingPass final : public engine::RenderPass {
 public:
  RecordingPass(int order, std::string label, std::vector<std::string>& log) : order_(order), label_(std::move(label)), log_(log) {}
  [[nodiscard]] int order() const override { return order_; }
  [[nodiscard]] std::string_view name() const override { return label_; }
  void Render(engine::RenderContext& /*context*/) override { log_.push_back(label_); }

 private:
  int order_;
  std::string label_;
  std::vector<std::string>& log_;
};

// A headless world with the null backend: what the game runs with under --headless.
class HeadlessRender : public ::testing::Test {
 protected:
  engine::World world_;
  // The world owns the system and this is a reference into it, which is why world_ has to be
  // declared first: members are initialised in declaration order. The size, 540 by 960, is the
  // resolution the tests start from.
  engine::RenderSystem& render_ =
      world_.AddSystem<engine::RenderSystem>(world_, std::make_unique<engine::NullRenderBackend>(), glm::ivec2{540, 960});

  engine::GameObject& AddBall(const std::string& name) {
    engine::GameObject& ball = world_.CreateObject(name);
    ball.AddComponent<engine::MeshRenderer>(engine::primitives::Sphere(), std::make_shared<engine::Material>());
    return ball;
  }
};

TEST_F(HeadlessRender, PassesRunInOrderWithTheUiAfterThePostProcess) {
  std::vector<std::string> ran;
  // The passes are added in a different order from the expected one. "afterWorld" has the lower
  // order value and moves to the front, while "ui" and "debug" share kOverlay and keep the order
  // in which they were added.
  render_.AddPass(std::make_unique<RecordingPass>(engine::render_order::kOverlay, "ui", ran));
  render_.AddPass(std::make_unique<RecordingPass>(engine::render_order::kWorld + 1, "afterWorld", ran));
  render_.AddPass(std::make_unique<RecordingPass>(engine::render_order::kOverlay, "debug", ran));
  world_.Frame(1.0F / 60.0F);
  EXPECT_EQ(ran, (std::vector<std::string>{"afterWorld", "ui", "debug"}));
  // The test adds no world pass itself, so the one found here comes with the render system.
  EXPECT_NE(render_.FindPass<engine::WorldRenderPass>(), nullptr);
}

TEST_F(HeadlessRender, DrawsOnlyActiveEnabledRenderersAndShadowsNearTheFloor) {
  world_.CreateObject("Camera").AddComponent<engine::Camera>();
  AddBall("shown");
  // Two ways of hiding a renderer are covered: this ball's whole object is inactive, while the
  // next one stays active with just its renderer component disabled. Of the three balls, one is
  // left to be counted in meshDraws.
  AddBall("inactive").SetActive(false);
  AddBall("disabled").GetComponent<engine::MeshRenderer>()->SetEnabled(false);
  engine::GameObject& low = world_.CreateObject("low");
  low.transform().localPosition = {0.0F, 1.0F, 0.0F};
  low.AddComponent<engine::BlobShadow>();
  engine::GameObject& high = world_.CreateObject("high");
  // At a height of 50 the shadow is dropped altogether, whereas the object at height 1 keeps a
  // paler one. That leaves a single shadow, so at(0) below must belong to "low".
  high.transform().localPosition = {0.0F, 50.0F, 0.0F};
  high.AddComponent<engine::BlobShadow>();
  world_.Frame(1.0F / 60.0F);
  const engine::FrameStats& stats = render_.backend().lastFrameStats();
  EXPECT_EQ(stats.meshDraws, 1);
  EXPECT_EQ(stats.shadowDraws, 1);
  const auto& shadow = render_.FindPass<engine::WorldRenderPass>()->lastScene().shadows.at(0);
  EXPECT_EQ(shadow.center, glm::vec3(0.0F)) << "on the floor, under the object";
  EXPECT_LT(shadow.color.a, engine::BlobShadow{}.color.a) << "fainter once the object has risen";
}

TEST_F(HeadlessRender, ParticlesAdvanceAfterLateUpdateEvenHeadless) {
  world_.CreateObject("Camera").AddComponent<engine::Camera>();
  engine::ParticleSettings settings;
  settings.playOnAwake = false;
  // With no continuous emission and no play on awake, the burst of seven at time zero is the one
  // source of particles, which makes the expected count exact.
  settings.rateOverTime = 0.0F;
  settings.bursts = {{0.0F, 7}};
  auto& system = world_.CreateObject("fx").AddComponent<engine::ParticleSystem>(settings);
  system.Play();
  world_.Frame(1.0F / 60.0F);
  EXPECT_EQ(system.particleCount(), 7);
  EXPECT_EQ(render_.backend().lastFrameStats().particles, 7);
}

TEST_F(HeadlessRender, OneShotEffectsRemoveTheirObjectOnceTheirLastParticleDies) {
  engine::ParticleSettings settings;
  settings.playOnAwake = false;
  settings.looping = false;
  // Emission lasts 0.1 s and each particle lives exactly 0.2 s, as the lifetime range has equal
  // ends. The effect is therefore done about 0.2 s after Play, some 12 frames in.
  settings.duration = 0.1F;
  settings.rateOverTime = 0.0F;
  settings.bursts = {{0.0F, 5}};
  settings.startLifetime = {0.2F, 0.2F};
  settings.destroyWhenDone = true;
  engine::GameObject& played = world_.CreateObject("played");
  played.AddComponent<engine::ParticleSystem>(settings).Play();
  // Handles are kept instead of references because the object is expected to be destroyed during
  // the test; Resolve then gives null, where a reference would dangle.
  const engine::ObjectHandle playedHandle = played.handle();
  const engine::ObjectHandle waiting = world_.CreateObject("waiting").AddComponent<engine::ParticleSystem>(settings).gameObject().handle();
  settings.destroyWhenDone = false;
  engine::GameObject& kept = world_.CreateObject("kept");
  kept.AddComponent<engine::ParticleSystem>(settings).Play();
  const engine::ObjectHandle keptHandle = kept.handle();
  // Six frames are 0.1 s, half of a particle's life. The 30 frames that follow bring the total to
  // 0.6 s, well past the last particle's end.
  for (int i = 0; i < 6; ++i) world_.Frame(1.0F / 60.0F);
  EXPECT_NE(world_.Resolve(playedHandle), nullptr) << "still has live particles";
  for (int i = 0; i < 30; ++i) world_.Frame(1.0F / 60.0F);
  EXPECT_EQ(world_.Resolve(playedHandle), nullptr);
  EXPECT_NE(world_.Resolve(waiting), nullptr) << "never played, so never done";
  EXPECT_NE(world_.Resolve(keptHandle), nullptr) << "not asked to go";
}

TEST_F(HeadlessRender, HangingMeshSwaysAgainstItsAnchorsMotionAndSettles) {
  engine::GameObject& net = world_.CreateObject("net");
  // The vertices hang at depths 0, 1 and 0.5 below the object's origin, so the top, the hem and
  // the half-way point can be compared after the same motion.
  std::vector<engine::Vertex> vertices{{{0.0F, 0.0F, 0.0F}}, {{0.0F, -1.0F, 0.0F}}, {{1.0F, -0.5F, 0.0F}}};
  auto& renderer = net.AddComponent<engine::MeshRenderer>(std::make_shared<engine::Mesh>(vertices, std::vector<std::uint32_t>{0, 1, 2}),
                                                          std::make_shared<engine::Material>());
  auto& sway = net.AddComponent<engine::MeshSway>();
  // Idle movement is switched off so that any bend comes from the anchor's motion, and so that the
  // mesh can come fully to rest later.
  sway.idleAmplitude = 0.0F;
  world_.Frame(1.0F / 60.0F);
  world_.Frame(1.0F / 60.0F);
  for (int i = 0; i < 10; ++i) {
    // Ten steps of 0.05 move the anchor by 0.5 in a sixth of a second, a speed of 3 units per
    // second.
    net.transform().localPosition.x += 0.05F;  // the anchor sets off to the right
    world_.Frame(1.0F / 60.0F);
  }
  const auto& bent = renderer.mesh->vertices();
  EXPECT_EQ(bent[0].position, glm::vec3(0.0F)) << "the top stays on its anchor";
  EXPECT_LT(bent[1].position.x, -0.01F) << "the hem trails behind";
  // The swing is limited by maxSwing; the extra 1e-4 allows for rounding when the hem sits right
  // at that limit.
  EXPECT_GT(bent[1].position.x, -sway.maxSwing - 1e-4F);
  // The third vertex rests at x = 1 and the second at x = 0, so 1 is subtracted to compare
  // displacements rather than positions.
  EXPECT_LT(std::abs(bent[2].position.x - 1.0F), std::abs(bent[1].position.x)) << "half way down moves less";
  for (int i = 0; i < 600; ++i) world_.Frame(1.0F / 60.0F);
  EXPECT_NEAR(renderer.mesh->vertices()[1].position.x, 0.0F, 1e-3F) << "at rest again";
  // The direction is zero and just the strength is given, so the kick has no sideways push and
  // shows up as stretch: the hem, at rest at y = -1, goes below it.
  sway.Kick({0.0F, 0.0F, 0.0F}, 2.0F);
  world_.Frame(1.0F / 60.0F);
  EXPECT_LT(renderer.mesh->vertices()[1].position.y, -1.0F) << "a kick stretches it downwards";
}

TEST_F(HeadlessRender, MainCameraIsTheTaggedOne) {
  // The untagged camera is created first, so being first is not enough to be chosen while an
  // active tagged camera exists. It is also the one left to fall back on once "Main" is inactive.
  world_.CreateObject("Other").AddComponent<engine::Camera>();
  engine::GameObject& main = world_.CreateObject("Main");
  main.tag = "MainCamera";
  auto& camera = main.AddComponent<engine::Camera>();
  EXPECT_EQ(engine::Camera::Main(world_), &camera);
  main.SetActive(false);
  EXPECT_NE(engine::Camera::Main(world_), nullptr) << "falls back to any camera";
  EXPECT_NE(engine::Camera::Main(world_), &camera);
}

TEST_F(HeadlessRender, CameraConversionsUseTheLoweredResolution) {
  auto& camera = world_.CreateObject("Camera").AddComponent<engine::Camera>();
  render_.screen().SetResolution({360, 640});
  EXPECT_EQ(camera.pixelSize(), glm::vec2(360.0F, 640.0F));
  // World y 5 lands at 640, the full height of the lowered resolution, and not at the 960 the
  // fixture started with.
  EXPECT_NEAR(camera.WorldToScreenPoint({0.0F, 5.0F, 0.0F}).y, 640.0F, 1e-3F);
}

TEST_F(HeadlessRender, ScreenshotFailsHeadlessWithoutWritingAFile) {
  // A frame is rendered beforehand, so the refusal below cannot be put down to nothing having been
  // drawn yet.
  world_.Frame(1.0F / 60.0F);
  testsupport::TempDir folder;
  EXPECT_FALSE(render_.SaveScreenshot(folder.path() / "shot.png"));
  EXPECT_FALSE(std::filesystem::exists(folder.path() / "shot.png"));
}

TEST(MeshRenderer, MaterialIsCopiedBeforeItsFirstChange) {
  engine::World world;
  auto shared = std::make_shared<engine::Material>();
  auto& a = world.CreateObject("a").AddComponent<engine::MeshRenderer>(engine::primitives::Quad(), shared);
  auto& b = world.CreateObject("b").AddComponent<engine::MeshRenderer>(engine::primitives::Quad(), shared);
  // Calling material() for writing gives this renderer its own copy, and the shared material keeps
  // its alpha of 1. Reading through sharedMaterial makes no copy, so b still points at the
  // original.
  a.material().baseColor.a = 0.25F;
  EXPECT_EQ(shared->baseColor.a, 1.0F);
  EXPECT_EQ(b.sharedMaterial, shared);
  // The second call must return the copy already made. A new copy of the shared material would
  // lose the alpha of 0.25 set above, which the final colour still contains.
  a.material().baseColor.r = 0.5F;
  EXPECT_EQ(a.sharedMaterial->baseColor, engine::Color(0.5F, 1.0F, 1.0F, 0.25F)) << "the copy is made once";
}

TEST(Screen, SafeAreaFollowsTheResolution) {
  engine::Screen screen({1080, 2400});
  screen.SetNativeSafeArea({{0.0F, 90.0F}, {1080.0F, 2220.0F}});
  // Going from 1080 to 720 wide scales by 2/3, so the native area's offset of 90 becomes 60 and
  // its height of 2220 becomes 1480.
  screen.SetResolution({720, 1600});
  EXPECT_EQ(screen.width(), 720);
  EXPECT_EQ(screen.safeArea().position, glm::vec2(0.0F, 60.0F));
  EXPECT_EQ(screen.safeArea().size, glm::vec2(720.0F, 1480.0F));
  // One zero dimension is enough to have the whole size refused, and the previous resolution stays
  // in force.
  screen.SetResolution({0, 100});
  EXPECT_EQ(screen.resolution(), glm::ivec2(720, 1600)) << "a bad resolution is refused";
}

TEST(Letterbox, TallImageInAWideWindowIsCentredWithBarsAtTheSides) {
  // The smaller of the two possible scales wins: 1080 / 960 = 1.125 against 1920 / 540 = 3.56. The
  // width becomes 540 * 1.125 = 607.5, which leaves a bar of 656.25 on each side.
  const engine::Letterbox box = engine::Letterbox::Fit({540.0F, 960.0F}, {1920.0F, 1080.0F});
  EXPECT_EQ(box.size, glm::vec2(607.5F, 1080.0F));
  EXPECT_EQ(box.origin, glm::vec2((1920.0F - 607.5F) / 2.0F, 0.0F));
  // The window's top-left corner of the image is the screen's top-left; y flips.
  EXPECT_EQ(box.WindowToImage(box.origin, {540.0F, 960.0F}), glm::vec2(0.0F, 960.0F));
  EXPECT_EQ(box.WindowToImage(box.origin + box.size, {540.0F, 960.0F}), glm::vec2(540.0F, 0.0F));
  // Points in the bars are not clamped to the image: x = 10 lies left of the image's edge at
  // 656.25 and maps to about -574.
  EXPECT_LT(box.WindowToImage({10.0F, 500.0F}, {540.0F, 960.0F}).x, 0.0F) << "the bar is off the screen";
}

}  // namespace
