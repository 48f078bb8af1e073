// Render cost of a running level of the game at 720x1280 on whatever GL the offscreen driver gives
// (llvmpipe here): the game's own "Game" scene with its look and HUD, a Practice level kept going by
// taps on alternate sides. For each render setting: the time from the start of the frame's drawing to
// glFinish (p50/p90/p99 over the frames), the whole frame (game update included) for comparison, and the
// processor time the process spent per frame (all threads), which a busy machine does not inflate.
//   bench_render [--frames N] [--size WxH] [--png FILE]
#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <sys/resource.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <glad/gl.h>

#include "apps/swishvale/AppOptions.hpp"
#include "apps/swishvale/WindowLoop.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/GlRenderBackend.hpp"
#include "engine/render/RenderSystem.hpp"
#include "game/base/GameSettings.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/SceneLoader.hpp"
#include "game/gameplay/BallController.hpp"
#include "game/save/SaveManager.hpp"
#include "support/BootGame.hpp"

namespace {

using Clock = std::chrono::steady_clock;

// Runs first among the render passes: the moment the frame's drawing starts.
class StartClock final : public engine::RenderPass {
 public:
  Clock::time_point started;
  [[nodiscard]] int order() const override { return INT_MIN; }
  [[nodiscard]] std::string_view name() const override { return "bench clock"; }
  void Render(engine::RenderContext& /*context*/) override { started = Clock::now(); }
};

struct Figures {
  double p50, p90, p99, max;
};

Figures Summarise(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  const auto at = [&ms](double q) { return ms[std::min(ms.size() - 1, static_cast<std::size_t>(q * static_cast<double>(ms.size())))]; };
  return {at(0.50), at(0.90), at(0.99), ms.back()};
}

// Processor time of the whole process (llvmpipe's rasteriser threads included), milliseconds.
double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double Since(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

}  // namespace

int main(int argc, char** argv) {
  int frames = 600;
  app::AppOptions options;
  options.screenSize = {720, 1280};
  std::string png;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--frames") frames = std::max(10, std::atoi(argv[i + 1]));
    if (flag == "--size") options.screenSize = app::ParseScreenSize(argv[i + 1]).value_or(options.screenSize);
    if (flag == "--png") png = argv[i + 1];
  }
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::log::SetLevel(engine::log::Level::Error);
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "swishvale-bench-render";
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);

  engine::World world(1);
  testsupport::GameBoot boot{.dataDirectory = data, .input = std::nullopt, .nullAudio = false};
  auto& settings = testsupport::AddGameSystems(world, boot);
  settings.headless = false;
  app::WindowLoop window(world);
  if (!window.Open(options)) return 1;
  auto& render = *world.FindSystem<engine::RenderSystem>();
  auto* gl = dynamic_cast<engine::GlRenderBackend*>(&render.backend());
  auto& clock = static_cast<StartClock&>(render.AddPass(std::make_unique<StartClock>()));
  testsupport::LoadGameScene(world, game::kGameScene);
  world.Frame(1.0F / 60.0F);
  // A returning player: the tutorial is behind them, so the hoop is up from the first tap.
  game::SaveManager::instance->SaveNewGameData("TutorialComplete", true);
  world.Frame(1.0F / 60.0F);
  game::GameManager::instance->gameModes = game::GameModes::Practice;
  game::GameManager::instance->LevelStarted();

  auto& input = *world.FindSystem<engine::Input>();
  const glm::vec2 screen(options.screenSize);
  int frame = 0;
  int lastTap = 0;
  const auto step = [&] {
    // Like a player keeping the ball up: a tap whenever it falls into the lower part of the screen,
    // to the side that sends it back towards the middle.
    const game::BallController* ball = game::BallController::instance;
    ++frame;
    if (ball != nullptr && ball->rb && ball->rb->velocity().y < 0.0F && frame > lastTap + 20) {
      const glm::vec3 at = engine::Camera::Main(world)->WorldToScreenPoint(ball->transform().WorldPosition());
      if (at.y < screen.y * 0.45F) {
        input.InjectTap({at.x < screen.x * 0.5F ? screen.x * 0.62F : screen.x * 0.38F, screen.y * 0.3F});
        lastTap = frame;
      }
    }
    world.Frame(1.0F / 60.0F);
    gl->Finish();
  };

  std::printf("render cost of a running level at %dx%d on %s, %d frames each (ms)\n", options.screenSize.x, options.screenSize.y,
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)), frames);
  std::printf("%-28s %8s %8s %8s %8s   %-20s %s\n", "settings", "p50", "p90", "p99", "max", "whole frame p50/p99",
              "cpu ms/frame");
  struct Setting {
    const char* label;
    engine::RenderSettings settings;
  };
  const std::array<Setting, 4> table{{{"msaa 4x, scene scale 1.0", {1.0F, 4}},
                                      {"msaa 2x, scene scale 1.0", {1.0F, 2}},
                                      {"no msaa, scene scale 1.0", {1.0F, 0}},
                                      {"msaa 4x, scene scale 0.75", {0.75F, 4}}}};
  for (const Setting& setting : table) {
    render.settings() = setting.settings;
    for (int i = 0; i < 60; ++i) step();  // warm-up: uploads, targets
    std::vector<double> drawing;
    std::vector<double> whole;
    const double cpuBefore = ProcessCpuMs();
    for (int i = 0; i < frames; ++i) {
      const auto start = Clock::now();
      step();
      drawing.push_back(std::chrono::duration<double, std::milli>(Clock::now() - clock.started).count());
      whole.push_back(Since(start));
    }
    const Figures f = Summarise(drawing);
    const Figures w = Summarise(whole);
    const double cpu = (ProcessCpuMs() - cpuBefore) / frames;
    std::printf("%-28s %8.2f %8.2f %8.2f %8.2f   %7.2f / %-10.2f %.2f\n", setting.label, f.p50, f.p90, f.p99, f.max, w.p50, w.p99, cpu);
  }
  const engine::FrameStats& stats = render.backend().lastFrameStats();
  std::printf("per frame: %d meshes, %d shadows, %d particles, %d overlay triangles\n", stats.meshDraws, stats.shadowDraws,
              stats.particles, stats.overlayTriangles);
  if (!png.empty()) {
    render.settings() = table[0].settings;
    step();
    if (!render.SaveScreenshot(png)) return 1;
  }
  return 0;
}
