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
#include "engine/render/BlobShadow.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/DirectionalLight.hpp"
#include "engine/render/GlRenderBackend.hpp"
#include "engine/render/MeshRenderer.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/render/PostProcessVolume.hpp"
#include "engine/render/Primitives.hpp"
#include "engine/render/RenderSystem.hpp"

namespace {

using engine::Color;

std::shared_ptr<engine::Material> Solid(Color color, float specular = 0.2F) {
  auto material = std::make_shared<engine::Material>();
  material->baseColor = color;
  material->specular = specular;
  return material;
}

engine::GameObject& Place(engine::World& world, const char* name, std::shared_ptr<engine::Mesh> mesh,
                          std::shared_ptr<engine::Material> material, glm::vec3 position) {
  engine::GameObject& object = world.CreateObject(name);
  object.transform().localPosition = position;
  object.AddComponent<engine::MeshRenderer>(std::move(mesh), std::move(material));
  return object;
}

// A hanging net: rings of vertices narrowing downwards, swaying each frame.
class SwayingNet final : public engine::Component {
 public:
  std::shared_ptr<engine::Mesh> mesh;

  void Awake() override {
    std::vector<engine::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    for (int ring = 0; ring <= kRings; ++ring) {
      for (int segment = 0; segment <= kSegments; ++segment) vertices.push_back({Point(ring, segment, 0.0F), {0, 0, 1}, {0, 0}});
    }
    for (int ring = 0; ring < kRings; ++ring) {
      for (int segment = 0; segment < kSegments; ++segment) {
        const auto a = static_cast<std::uint32_t>(ring * (kSegments + 1) + segment);
        const auto below = a + kSegments + 1;
        indices.insert(indices.end(), {a, below, below + 1, a, below + 1, a + 1});
      }
    }
    mesh = std::make_shared<engine::Mesh>(std::move(vertices), std::move(indices));
  }

  void Update() override {
    std::vector<engine::Vertex> vertices = mesh->vertices();
    const auto phase = static_cast<float>(time().time) * 3.0F;
    for (int ring = 0; ring <= kRings; ++ring) {
      for (int segment = 0; segment <= kSegments; ++segment) {
        vertices[static_cast<std::size_t>(ring * (kSegments + 1) + segment)].position = Point(ring, segment, phase);
      }
    }
    mesh->SetVertices(std::move(vertices));
  }

 private:
  static constexpr int kRings = 6;
  static constexpr int kSegments = 16;
  static glm::vec3 Point(int ring, int segment, float phase) {
    const float depth = static_cast<float>(ring) / kRings;
    const float radius = 0.55F * (1.0F - 0.35F * depth);
    const float angle = 6.2831853F * static_cast<float>(segment) / kSegments + (ring % 2 == 0 ? 0.0F : 0.2F);
    const float sway = std::sin(phase + depth * 2.0F) * 0.08F * depth;
    return {std::cos(angle) * radius + sway, -depth * 1.1F, std::sin(angle) * radius};
  }
};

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

class SpinningCoin final : public engine::Component {
 public:
  void Update() override {
    transform().localRotation = glm::angleAxis(static_cast<float>(time().time) * 3.0F, glm::vec3(0.0F, 1.0F, 0.0F)) *
                                glm::angleAxis(1.5707963F, glm::vec3(1.0F, 0.0F, 0.0F));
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

void BuildLevel(engine::World& world, glm::vec2 screen) {
  engine::GameObject& cameraObject = world.CreateObject("Main Camera");
  cameraObject.tag = "MainCamera";
  cameraObject.transform().localPosition = {0.0F, 0.5F, 20.0F};
  cameraObject.transform().localRotation = glm::angleAxis(glm::radians(-5.0F), glm::vec3(1.0F, 0.0F, 0.0F));
  auto& camera = cameraObject.AddComponent<engine::Camera>();
  camera.orthographicSize = 8.0F;
  camera.backgroundTop = {0.36F, 0.55F, 0.93F, 1.0F};
  camera.backgroundBottom = {0.93F, 0.78F, 0.62F, 1.0F};

  engine::GameObject& sun = world.CreateObject("Sun");
  sun.transform().localRotation = glm::angleAxis(glm::radians(-40.0F), glm::vec3(1, 0, 0)) *
                                  glm::angleAxis(glm::radians(-25.0F), glm::vec3(0, 1, 0));
  sun.AddComponent<engine::DirectionalLight>();
  auto& post = world.CreateObject("Post").AddComponent<engine::PostProcessVolume>();
  post.vignette.intensity = 0.35F;
  post.grade.saturation = 1.1F;
  post.grade.contrast = 1.05F;

  Place(world, "Floor", engine::primitives::Box({14.0F, 2.0F, 6.0F}), Solid({0.86F, 0.58F, 0.34F, 1.0F}), {0.0F, -8.0F, 0.0F});
  for (const float side : {-1.0F, 1.0F}) {
    Place(world, "Wall", engine::primitives::Box({0.4F, 18.0F, 6.0F}), Solid({0.95F, 0.92F, 0.88F, 1.0F}),
          {side * (4.5F + 0.2F), 0.0F, 0.0F});
  }
  Place(world, "Post", engine::primitives::Cylinder(0.12F, 9.0F), Solid({0.3F, 0.32F, 0.36F, 1.0F}, 0.5F), {2.4F, -1.0F, -1.2F});
  Place(world, "Backboard", engine::primitives::Box({3.2F, 2.0F, 0.12F}), Solid({0.98F, 0.98F, 1.0F, 1.0F}), {1.2F, 3.6F, -0.8F});
  for (const glm::vec3 bar : {glm::vec3(1.2F, 3.3F, -0.72F), glm::vec3(1.2F, 2.7F, -0.72F)}) {
    Place(world, "Square", engine::primitives::Box({1.1F, 0.06F, 0.02F}), Solid({0.9F, 0.2F, 0.15F, 1.0F}), bar);
  }
  for (const float x : {0.67F, 1.73F}) {
    Place(world, "Square", engine::primitives::Box({0.06F, 0.66F, 0.02F}), Solid({0.9F, 0.2F, 0.15F, 1.0F}), {x, 3.0F, -0.72F});
  }
  Place(world, "Rim", engine::primitives::Torus(0.6F, 0.05F), Solid({1.0F, 0.38F, 0.06F, 1.0F}, 0.7F), {1.2F, 2.6F, 0.0F});
  engine::GameObject& net = world.CreateObject("Net");
  net.transform().localPosition = {1.2F, 2.55F, 0.0F};
  auto& sway = net.AddComponent<SwayingNet>();
  auto netMaterial = Solid({1.0F, 1.0F, 1.0F, 0.8F});
  netMaterial->blend = engine::BlendMode::Alpha;
  netMaterial->doubleSided = true;
  net.AddComponent<engine::MeshRenderer>(sway.mesh, netMaterial);

  auto ballMaterial = Solid({0.93F, 0.45F, 0.12F, 1.0F}, 0.3F);
  ballMaterial->pattern = engine::SurfacePattern::Seams;
  ballMaterial->patternColor = {0.12F, 0.06F, 0.04F, 1.0F};
  ballMaterial->patternWidth = 0.025F;
  engine::GameObject& ball = Place(world, "Ball", engine::primitives::Sphere(0.5F), ballMaterial, {0.0F, 0.0F, 0.0F});
  ball.AddComponent<FlyingBall>();
  auto& shadow = ball.AddComponent<engine::BlobShadow>();
  shadow.floorHeight = -7.0F;

  engine::GameObject& coin = Place(world, "Coin", engine::primitives::Cylinder(0.4F, 0.08F), Solid({1.0F, 0.8F, 0.2F, 1.0F}, 0.9F),
                                   {-2.2F, 1.5F, 0.0F});
  coin.AddComponent<SpinningCoin>();
  engine::ParticleSettings sparkle;
  sparkle.rateOverTime = 14.0F;
  sparkle.startSpeed = {0.2F, 0.6F};
  sparkle.startSize = {0.08F, 0.18F};
  sparkle.shapeRadius = 0.5F;
  sparkle.look = engine::ParticleLook::Star;
  sparkle.blend = engine::BlendMode::Additive;
  sparkle.startColor = {1.0F, 0.9F, 0.4F, 1.0F};
  coin.AddComponent<engine::ParticleSystem>(sparkle);

  engine::ParticleSettings tapBurst;
  tapBurst.playOnAwake = false;
  tapBurst.looping = false;
  tapBurst.rateOverTime = 0.0F;
  tapBurst.bursts = {{0.0F, 24}};
  tapBurst.startSpeed = {2.0F, 4.0F};
  tapBurst.startLifetime = {0.3F, 0.5F};
  tapBurst.drag = 3.0F;
  tapBurst.sizeAtDeath = 0.2F;
  auto& tap = ball.AddComponent<engine::ParticleSystem>(tapBurst);

  engine::ParticleSettings confetti;
  confetti.playOnAwake = false;
  confetti.looping = false;
  confetti.rateOverTime = 0.0F;
  confetti.bursts = {{0.0F, 80}};
  confetti.shape = engine::EmitterShape::Cone;
  confetti.coneAngleDegrees = 35.0F;
  confetti.startSpeed = {4.0F, 8.0F};
  confetti.startLifetime = {1.0F, 1.6F};
  confetti.gravity = {0.0F, -9.0F, 0.0F};
  confetti.angularVelocity = {-8.0F, 8.0F};
  confetti.look = engine::ParticleLook::Square;
  confetti.startColor = {0.4F, 0.9F, 1.0F, 1.0F};
  engine::GameObject& goalFx = world.CreateObject("GoalFx");
  goalFx.transform().localPosition = {1.2F, 2.0F, 0.5F};
  auto& goal = goalFx.AddComponent<engine::ParticleSystem>(confetti);
  auto& director = world.CreateObject("Director").AddComponent<EffectDirector>();
  director.tap = &tap;
  director.goal = &goal;
  (void)screen;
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
  BuildLevel(world, glm::vec2(size));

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
