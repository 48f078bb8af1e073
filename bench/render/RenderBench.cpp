// Render cost of a scene like a running level (floor, walls, backboard, rim and swaying net, spinning
// ball with its shadow, coin, tap and goal particles, post-process, a HUD's worth of overlay quads)
// at 720x1280 on whatever GL the offscreen driver gives (llvmpipe here): the time from the start of a
// frame to glFinish, p50/p90/p99 over 600 frames, for a few render settings.
//   bench_render [--frames N] [--size WxH] [--png FILE]
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/SphereCollider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/GlRenderBackend.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/RenderSystem.hpp"
#include "game/scenes/GameLook.hpp"
#include "game/shop/CatalogueLoader.hpp"

namespace {

using engine::Color;

// A ball on a loop of taps: up, across, down, spinning.
class FlyingBall final : public engine::Component {
 public:
  void Update() override {
    const auto t = static_cast<float>(time().time);
    const float cycle = std::fmod(t, 1.6F) / 1.6F;
    transform().localPosition = {std::sin(t * 0.7F) * 2.5F, -6.5F + 9.0F * cycle * (1.0F - cycle) * 4.0F * 0.6F, 0.0F};
    transform().localRotation = glm::angleAxis(t * 4.0F, glm::vec3(0.0F, 0.0F, 1.0F));
  }
};

// Replays the tap and goal effects on a schedule.
class EffectDirector final : public engine::Component {
 public:
  engine::ParticleSystem* tap = nullptr;
  engine::ParticleSystem* goal = nullptr;
  void Update() override {
    ++frame_;
    if (frame_ % 30 == 0) tap->Play();
    if (frame_ % 120 == 0) goal->Play();
  }

 private:
  int frame_ = 0;
};

// A HUD's worth of overlay quads: score digits, the tap counter, a banner, coins.
class HudPass final : public engine::RenderPass {
 public:
  explicit HudPass(glm::vec2 screen) {
    const auto quad = [this](glm::vec2 at, glm::vec2 size, Color color) {
      const auto base = static_cast<std::uint32_t>(vertices_.size());
      vertices_.push_back({at, {0, 0}, color});
      vertices_.push_back({at + glm::vec2(size.x, 0), {1, 0}, color});
      vertices_.push_back({at + size, {1, 1}, color});
      vertices_.push_back({at + glm::vec2(0, size.y), {0, 1}, color});
      indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    };
    quad({screen.x * 0.1F, screen.y * 0.62F}, {screen.x * 0.8F, screen.y * 0.08F}, {1.0F, 0.55F, 0.1F, 0.9F});
    for (int i = 0; i < 60; ++i) {
      quad({20.0F + static_cast<float>(i % 20) * 34.0F, screen.y - 80.0F - static_cast<float>(i / 20) * 40.0F}, {28.0F, 34.0F},
           {1.0F, 1.0F, 1.0F, 0.95F});
    }
    quad({screen.x - 180.0F, 40.0F}, {150.0F, 60.0F}, {0.1F, 0.1F, 0.2F, 0.6F});
  }
  [[nodiscard]] int order() const override { return engine::render_order::kOverlay; }
  [[nodiscard]] std::string_view name() const override { return "Hud"; }
  void Render(engine::RenderContext& context) override {
    engine::OverlayBatch batch;
    batch.vertices = vertices_;
    batch.indices = indices_;
    context.backend.DrawOverlay(batch);
  }

 private:
  std::vector<engine::OverlayVertex> vertices_;
  std::vector<std::uint32_t> indices_;
};

// The field as the game builds it: camera, ground, walls and the ball and backboard with their
// colliders, dressed by the game's look.
void BuildLevel(engine::World& world) {
  engine::GameObject& cameraObject = world.CreateObject("Main Camera");
  cameraObject.tag = "MainCamera";
  cameraObject.transform().localPosition = {0.0F, 0.0F, 10.0F};
  cameraObject.AddComponent<engine::Camera>().orthographicSize = 8.0F;

  engine::GameObject& ground = world.CreateObject("ground");
  ground.tag = "Stage";
  ground.transform().localPosition = {0.0F, -7.5F, 0.0F};
  ground.AddComponent<engine::BoxCollider>(glm::vec3(14.0F, 2.0F, 4.0F));
  for (const float side : {-1.0F, 1.0F}) {
    engine::GameObject& wall = world.CreateObject(side < 0.0F ? "wall_LT" : "wall_RT");
    wall.transform().localPosition = {side * 4.5F, 0.0F, 0.0F};
    wall.AddComponent<engine::BoxCollider>(glm::vec3(1.0F, 30.0F, 4.0F));
  }
  engine::GameObject& ball = world.CreateObject("Ball");
  ball.tag = "Ball";
  ball.AddComponent<engine::SphereCollider>(0.5F);
  ball.AddComponent<FlyingBall>();
  const game::BallCatalogue balls = game::LoadBallCatalogue();
  const game::BackboardCatalogue backboards = game::LoadBackboardCatalogue();
  engine::GameObject& ballLook = game::scenes::AddBallLook(world, ball, balls.ballsDatabase.front().look, 0.5F);
  game::scenes::AddBallShadow(ballLook, 0.5F, -6.5F);

  engine::GameObject& model = world.CreateObject("Backboard");
  model.transform().localPosition = {1.2F, 2.6F, 0.0F};
  model.transform().localRotation = glm::angleAxis(glm::radians(-10.0F), glm::vec3(1.0F, 0.0F, 0.0F));
  game::scenes::AddBackboardLook(world, model, backboards.backboardDatabase.front().look, glm::vec3(0.0F), 0.8F,
                                 {0.0F, 0.7F, -1.0F});
  engine::GameObject& leg = world.CreateObject("hoopLeg");
  leg.transform().localPosition = {1.2F, 2.2F, -0.55F};
  leg.transform().localScale = {1.0F, 10.0F, 1.0F};
  game::scenes::AddPostLook(world, leg, 0.09F);

  engine::GameObject& coin = world.CreateObject("Coin");
  coin.transform().localPosition = {-2.2F, 1.5F, 0.0F};
  game::scenes::AddCoinLook(world, coin, 0.4F);
  game::scenes::AddGroundLook(world, ground);
  for (const char* name : {"wall_LT", "wall_RT"}) game::scenes::AddWallLook(world, *world.Find(name));
  game::scenes::DressGameScene(world);

  engine::ParticleSystem& tap = ball.AddComponent<engine::ParticleSystem>(game::scenes::TapEffectSettings());
  engine::GameObject& goalFx = world.CreateObject("GoalFx", &model.transform());
  engine::ParticleSystem& goal = goalFx.AddComponent<engine::ParticleSystem>(game::scenes::GoalEffectSettings(0));
  auto& director = world.CreateObject("Director").AddComponent<EffectDirector>();
  director.tap = &tap;
  director.goal = &goal;
}

struct Figures {
  double p50, p90, p99, max, mean;
};

Figures Summarise(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  const auto at = [&ms](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size())))]; };
  double sum = 0.0;
  for (const double v : ms) sum += v;
  return {at(0.50), at(0.90), at(0.99), ms.back(), sum / static_cast<double>(ms.size())};
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 600;
  glm::ivec2 size{720, 1280};
  std::string png;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--frames") frames = std::max(10, std::atoi(argv[i + 1]));
    if (flag == "--size") std::sscanf(argv[i + 1], "%dx%d", &size.x, &size.y);
    if (flag == "--png") png = argv[i + 1];
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::log::SetLevel(engine::log::Level::Warn);
  engine::WindowSettings windowSettings;
  windowSettings.size = size;
  windowSettings.hidden = true;
  windowSettings.vsync = false;
  windowSettings.fitToDisplay = false;
  auto window = std::shared_ptr<engine::Window>(engine::Window::Create(windowSettings));
  if (!window) {
    std::fprintf(stderr, "bench_render: no GL context\n");
    return 1;
  }
  auto backend = engine::GlRenderBackend::Create(window);
  if (!backend) return 1;
  engine::GlRenderBackend& gl = *backend;
  engine::World world;
  auto& render = world.AddSystem<engine::RenderSystem>(world, std::move(backend), size);
  render.AddPass(std::make_unique<HudPass>(glm::vec2(size)));
  BuildLevel(world);

  std::printf("render cost of a running level at %dx%d on %s, %d frames each (ms, frame start to glFinish)\n", size.x,
              size.y, reinterpret_cast<const char*>(glGetString(GL_RENDERER)), frames);
  std::printf("%-28s %7s %7s %7s %7s %7s\n", "settings", "p50", "p90", "p99", "max", "mean");
  struct Setting {
    const char* label;
    engine::RenderSettings settings;
  };
  const std::array<Setting, 4> settings{{{"msaa 4x, scene scale 1.0", {1.0F, 4}},
                                         {"no msaa, scene scale 1.0", {1.0F, 0}},
                                         {"msaa 4x, scene scale 0.75", {0.75F, 4}},
                                         {"no msaa, scene scale 0.5", {0.5F, 0}}}};
  for (const Setting& setting : settings) {
    render.settings() = setting.settings;
    for (int i = 0; i < 60; ++i) world.Frame(1.0F / 60.0F);  // warm-up: uploads, targets
    gl.Finish();
    std::vector<double> ms;
    ms.reserve(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i) {
      const auto start = std::chrono::steady_clock::now();
      world.Frame(1.0F / 60.0F);
      gl.Finish();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const Figures f = Summarise(ms);
    std::printf("%-28s %7.2f %7.2f %7.2f %7.2f %7.2f\n", setting.label, f.p50, f.p90, f.p99, f.max, f.mean);
  }
  const engine::FrameStats& stats = render.backend().lastFrameStats();
  std::printf("per frame: %d meshes, %d shadows, %d particles, %d overlay triangles\n", stats.meshDraws, stats.shadowDraws,
              stats.particles, stats.overlayTriangles);
  if (!png.empty()) {
    render.settings() = settings[0].settings;
    world.Frame(1.0F / 60.0F);
    if (!render.SaveScreenshot(png)) return 1;
  }
  return 0;
}
