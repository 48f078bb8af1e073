// Render cost of a running level of the game at 720x1280 (or --size) on whatever GL the offscreen driver
// gives (llvmpipe here): the game's own "Game" scene with its look and HUD, a Practice level kept going
// by taps on alternate sides. Each render setting is one benchmark whose counters are the time from the
// start of the frame's drawing to glFinish (p50/p90/p99/max, ms) and the processor time of the whole
// process per frame (all threads). The reference (ref_ counters), drawn by turns with the game's frames
// in the same GL context, is what a minimal program draws for a like picture: a clear, 10,008 lit
// triangles in 48 draws tiling the screen, 134 overlay triangles, 4x multisampling and its resolve.
//   bench_render [--size WxH] [--png FILE] [--shots DIR] [Google Benchmark options]
// --png saves the default setting's last frame; --shots saves the menu and the level, one frame each,
// drawn under every setting (DIR/menu-<setting>.png, DIR/level-<setting>.png) to compare edges side by side.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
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
#include "engine/render/GlObject.hpp"
#include "engine/render/GlRenderBackend.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/RenderTarget.hpp"
#include "engine/render/ShaderProgram.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/base/GameSettings.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/SceneLoader.hpp"
#include "game/gameplay/BallController.hpp"
#include "game/save/SaveManager.hpp"
#include "support/BootGame.hpp"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFrames = 400;
constexpr int kWarmUpFrames = 60;

// Prepares first among the render passes: the moment the frame's drawing starts.
class StartClock final : public engine::RenderPass {
 public:
  Clock::time_point started;
  [[nodiscard]] int order() const override { return INT_MIN; }
  [[nodiscard]] std::string_view name() const override { return "bench clock"; }
  void Prepare(engine::RenderContext& /*context*/) override { started = Clock::now(); }
  void Render(engine::RenderContext& /*context*/) override {}
};

// Processor time of the whole process (llvmpipe's rasteriser threads included), milliseconds.
double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

double MsSince(Clock::time_point start) { return std::chrono::duration<double, std::milli>(Clock::now() - start).count(); }

void Report(benchmark::State& state, const std::string& prefix, std::vector<double> ms, double cpuMs) {
  std::sort(ms.begin(), ms.end());
  const auto at = [&ms](double q) { return ms[static_cast<std::size_t>(q * static_cast<double>(ms.size() - 1))]; };
  state.counters[prefix + "p50_ms"] = at(0.50);
  state.counters[prefix + "p90_ms"] = at(0.90);
  state.counters[prefix + "p99_ms"] = at(0.99);
  state.counters[prefix + "max_ms"] = ms.back();
  state.counters[prefix + "cpu_ms_per_frame"] = cpuMs / static_cast<double>(ms.size());
}

struct Setting {
  const char* name;
  engine::RenderSettings settings;
};

// The game's default first; then the candidates it was chosen from.
const std::array<Setting, 6> kSettings{{{"edge_filter", {1.0F, 0, true}},
                                        {"msaa4", {1.0F, 4, false}},
                                        {"msaa2", {1.0F, 2, false}},
                                        {"plain", {1.0F, 0, false}},
                                        {"scale0.75_edge_filter", {0.75F, 0, true}},
                                        {"scale0.75_msaa4", {0.75F, 4, false}}}};

// The game in a hidden window, with the level running.
class RunningLevel {
 public:
  bool Open(glm::ivec2 size, const std::filesystem::path& data) {
    options_.screenSize = size;
    testsupport::GameBoot boot{.dataDirectory = data, .input = std::nullopt, .nullAudio = false};
    auto& settings = testsupport::AddGameSystems(world_, boot);
    settings.headless = false;
    if (!window_.Open(options_)) return false;
    render_ = world_.FindSystem<engine::RenderSystem>();
    gl_ = dynamic_cast<engine::GlRenderBackend*>(&render_->backend());
    if (gl_ == nullptr) return false;
    clock_ = &static_cast<StartClock&>(render_->AddPass(std::make_unique<StartClock>()));
    testsupport::LoadGameScene(world_, game::kGameScene);
    world_.Frame(1.0F / 60.0F);
    // A returning player: the tutorial is behind them, so the hoop is up from the first tap.
    game::SaveManager::instance->SaveNewGameData("TutorialComplete", true);
    game::SaveManager::instance->SaveNewGameData("IsAdConsentShown", true);
    for (int i = 0; i < 90; ++i) world_.Frame(1.0F / 60.0F);  // the menu settles in
    return true;
  }

  void StartLevel() {
    game::GameManager::instance->gameModes = game::GameModes::Practice;
    game::GameManager::instance->LevelStarted();
    for (int i = 0; i < kWarmUpFrames; ++i) Step();
  }

  // One frame, like a player keeping the ball up: a tap whenever it falls into the lower part of the
  // screen, to the side that sends it back towards the middle.
  void Step() {
    const game::BallController* ball = game::BallController::instance;
    const glm::vec2 screen(options_.screenSize);
    ++frame_;
    if (ball != nullptr && ball->rb && ball->rb->velocity().y <= 0.0F && frame_ > lastTap_ + 20) {
      const glm::vec3 at = engine::Camera::Main(world_)->WorldToScreenPoint(ball->transform().WorldPosition());
      if (at.y < screen.y * 0.45F) {
        world_.FindSystem<engine::Input>()->InjectTap({at.x < screen.x * 0.5F ? screen.x * 0.62F : screen.x * 0.38F, screen.y * 0.3F});
        lastTap_ = frame_;
      }
    }
    world_.Frame(1.0F / 60.0F);
    gl_->Finish();
  }

  // Plays on until the ball is up against the sky, where its edge shows best.
  void StepUntilTheBallIsHigh() {
    for (int i = 0; i < 600; ++i) {
      Step();
      const game::BallController* ball = game::BallController::instance;
      if (ball == nullptr) return;
      const glm::vec3 at = engine::Camera::Main(world_)->WorldToScreenPoint(ball->transform().WorldPosition());
      if (at.y > static_cast<float>(options_.screenSize.y) * 0.6F) return;
    }
  }

  // Time from the start of the frame's drawing to glFinish, ms; the whole frame's processor time in cpuMs.
  double TimedStep(double& cpuMs) {
    const double cpuBefore = ProcessCpuMs();
    Step();
    const double ms = MsSince(clock_->started);
    cpuMs += ProcessCpuMs() - cpuBefore;
    return ms;
  }

  void Apply(const engine::RenderSettings& settings) { render_->settings() = settings; }

  // The frame already simulated, drawn again under each setting.
  bool SaveShots(const std::filesystem::path& folder, const std::string& prefix) {
    const engine::RenderSettings kept = render_->settings();
    for (const Setting& setting : kSettings) {
      render_->settings() = setting.settings;
      render_->OnRender();
      if (!render_->SaveScreenshot(folder / (prefix + "-" + setting.name + ".png"))) return false;
    }
    render_->settings() = kept;
    return true;
  }

  bool SavePng(const std::filesystem::path& file) {
    Step();
    return render_->SaveScreenshot(file);
  }

  [[nodiscard]] engine::GlRenderBackend& gl() const { return *gl_; }
  [[nodiscard]] glm::ivec2 size() const { return options_.screenSize; }

 private:
  engine::World world_{1};
  app::AppOptions options_;
  app::WindowLoop window_{world_};
  engine::RenderSystem* render_ = nullptr;
  engine::GlRenderBackend* gl_ = nullptr;
  StartClock* clock_ = nullptr;
  int frame_ = 0;
  int lastTap_ = 0;
};

constexpr std::string_view kReferenceVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform vec2 uOffset;
out vec3 vNormal;
void main() {
  vNormal = aNormal;
  gl_Position = vec4(aPosition.xy + uOffset, aPosition.z, 1.0);
}
)";

constexpr std::string_view kReferenceFragment = R"(
in vec3 vNormal;
layout(location = 0) out vec4 fragColor;
void main() {
  float light = max(dot(normalize(vNormal), normalize(vec3(0.3, 0.6, 0.7))), 0.0);
  fragColor = vec4(vec3(0.2, 0.3, 0.5) + vec3(0.8, 0.7, 0.6) * light, 1.0);
}
)";

constexpr std::string_view kOverlayVertex = R"(
layout(location = 0) in vec2 aPosition;
void main() { gl_Position = vec4(aPosition, 0.0, 1.0); }
)";

constexpr std::string_view kOverlayFragment = R"(
layout(location = 0) out vec4 fragColor;
void main() { fragColor = vec4(0.1, 0.15, 0.35, 0.8); }
)";

struct Vertex {
  glm::vec3 position;
  glm::vec3 normal;
};

// A dome-shaped grid over one tile of the screen (clip space), with `extra` more triangles at its corner.
std::vector<Vertex> Tile(glm::vec2 size, int columns, int rows, int extra) {
  std::vector<Vertex> triangles;
  const auto at = [&](float u, float v) {
    const glm::vec2 p = (glm::vec2(u, v) - 0.5F) * size;
    const glm::vec3 normal = glm::normalize(glm::vec3((u - 0.5F) * 1.5F, (v - 0.5F) * 1.5F, 1.0F));
    return Vertex{{p, 0.5F - 0.2F * normal.z}, normal};
  };
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < columns; ++x) {
      const float u0 = static_cast<float>(x) / static_cast<float>(columns);
      const float u1 = static_cast<float>(x + 1) / static_cast<float>(columns);
      const float v0 = static_cast<float>(y) / static_cast<float>(rows);
      const float v1 = static_cast<float>(y + 1) / static_cast<float>(rows);
      triangles.insert(triangles.end(), {at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v0), at(u1, v1), at(u0, v1)});
    }
  }
  for (int i = 0; i < extra; ++i) triangles.insert(triangles.end(), {at(0.0F, 0.0F), at(0.05F, 0.0F), at(0.0F, 0.05F)});
  return triangles;
}

// What a minimal program draws for a picture like the level's, with 4x multisampling.
class Reference {
 public:
  static constexpr int kDraws = 48;
  static constexpr int kColumns = 6;
  static constexpr int kRows = 8;

  bool Build(engine::GlRenderBackend& gl, glm::ivec2 size) {
    gl.window().MakeCurrent();
    size_ = size;
    const engine::gl::GlslDialect dialect = gl.window().dialect();
    lit_ = engine::gl::ShaderProgram::Build("reference lit", dialect, kReferenceVertex, kReferenceFragment);
    flat_ = engine::gl::ShaderProgram::Build("reference overlay", dialect, kOverlayVertex, kOverlayFragment);
    scene_ = engine::gl::RenderTarget::Create(size, 4, true);
    resolved_ = engine::gl::RenderTarget::Create(size, 1, false);
    if (!lit_ || !flat_ || !scene_ || !resolved_) return false;
    const glm::vec2 tile(2.0F / kColumns, 2.0F / kRows);
    // 8 x 13 quads is 208 triangles; half the tiles carry one more, for 10,008 in all.
    const std::vector<Vertex> plain = Tile(tile, 8, 13, 0);
    const std::vector<Vertex> more = Tile(tile, 8, 13, 1);
    plainCount_ = static_cast<GLsizei>(plain.size());
    moreCount_ = static_cast<GLsizei>(more.size());
    std::vector<Vertex> all = plain;
    all.insert(all.end(), more.begin(), more.end());
    meshArray_ = engine::gl::Object::MakeVertexArray();
    meshBuffer_ = engine::gl::Object::MakeBuffer();
    glBindVertexArray(meshArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, meshBuffer_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(all.size() * sizeof(Vertex)), all.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(sizeof(glm::vec3)));

    // 67 small quads (134 triangles) along the top and bottom, like a HUD.
    std::vector<glm::vec2> quads;
    for (int i = 0; i < 67; ++i) {
      const float x = -0.95F + 0.028F * static_cast<float>(i);
      const float y = i % 2 == 0 ? 0.8F : -0.9F;
      quads.insert(quads.end(), {{x, y}, {x + 0.025F, y}, {x + 0.025F, y + 0.1F}, {x, y}, {x + 0.025F, y + 0.1F}, {x, y + 0.1F}});
    }
    overlayCount_ = static_cast<GLsizei>(quads.size());
    overlayArray_ = engine::gl::Object::MakeVertexArray();
    overlayBuffer_ = engine::gl::Object::MakeBuffer();
    glBindVertexArray(overlayArray_.get());
    glBindBuffer(GL_ARRAY_BUFFER, overlayBuffer_.get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quads.size() * sizeof(glm::vec2)), quads.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
    glBindVertexArray(0);
    return true;
  }

  void Draw(engine::GlRenderBackend& gl) {
    gl.window().MakeCurrent();
    scene_->Bind();
    glClearColor(0.5F, 0.7F, 0.9F, 1.0F);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    lit_->Use();
    glBindVertexArray(meshArray_.get());
    for (int i = 0; i < kDraws; ++i) {
      const glm::vec2 offset(-1.0F + (static_cast<float>(i % kColumns) + 0.5F) * 2.0F / kColumns,
                             -1.0F + (static_cast<float>(i / kColumns) + 0.5F) * 2.0F / kRows);
      lit_->Set("uOffset", offset);
      if (i % 2 == 0) {
        glDrawArrays(GL_TRIANGLES, 0, plainCount_);
      } else {
        glDrawArrays(GL_TRIANGLES, plainCount_, moreCount_);
      }
    }
    glDisable(GL_DEPTH_TEST);
    scene_->BlitTo(*resolved_);
    resolved_->Bind();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    flat_->Use();
    glBindVertexArray(overlayArray_.get());
    glDrawArrays(GL_TRIANGLES, 0, overlayCount_);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    // Shown in the window, as the game's frame is.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved_->framebuffer());
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, size_.x, size_.y, 0, 0, size_.x, size_.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.window().SwapBuffers();
    gl.Finish();
  }

  double TimedDraw(engine::GlRenderBackend& gl, double& cpuMs) {
    const double cpuBefore = ProcessCpuMs();
    const auto start = Clock::now();
    Draw(gl);
    const double ms = MsSince(start);
    cpuMs += ProcessCpuMs() - cpuBefore;
    return ms;
  }

 private:
  glm::ivec2 size_{0};
  std::optional<engine::gl::ShaderProgram> lit_;
  std::optional<engine::gl::ShaderProgram> flat_;
  std::optional<engine::gl::RenderTarget> scene_;
  std::optional<engine::gl::RenderTarget> resolved_;
  engine::gl::Object meshArray_;
  engine::gl::Object meshBuffer_;
  engine::gl::Object overlayArray_;
  engine::gl::Object overlayBuffer_;
  GLsizei plainCount_ = 0;
  GLsizei moreCount_ = 0;
  GLsizei overlayCount_ = 0;
};

// A game frame under the setting, then a reference frame, by turns, so a busy machine slows both alike.
void Measure(benchmark::State& state, RunningLevel& level, Reference& reference, const engine::RenderSettings& settings) {
  level.Apply(settings);
  double unused = 0.0;
  for (int i = 0; i < kWarmUpFrames; ++i) {  // uploads, targets
    level.TimedStep(unused);
    reference.TimedDraw(level.gl(), unused);
  }
  std::vector<double> game;
  std::vector<double> minimal;
  game.reserve(static_cast<std::size_t>(state.max_iterations));
  minimal.reserve(static_cast<std::size_t>(state.max_iterations));
  double gameCpu = 0.0;
  double minimalCpu = 0.0;
  for (auto _ : state) {
    game.push_back(level.TimedStep(gameCpu));
    minimal.push_back(reference.TimedDraw(level.gl(), minimalCpu));
    state.SetIterationTime(game.back() / 1e3);
  }
  Report(state, "", std::move(game), gameCpu);
  Report(state, "ref_", std::move(minimal), minimalCpu);
  level.Apply(kSettings[0].settings);
}

struct BenchOptions {
  glm::ivec2 size{720, 1280};
  std::string png;
  std::string shots;
  bool help = false;
};

// Takes this program's own options out of argv, leaving Google Benchmark's.
BenchOptions TakeOptions(int& argc, char** argv) {
  BenchOptions options;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    const bool hasValue = i + 1 < argc;
    if (flag == "--size" && hasValue) {
      options.size = app::ParseScreenSize(argv[++i]).value_or(options.size);
    } else if (flag == "--png" && hasValue) {
      options.png = argv[++i];
    } else if (flag == "--shots" && hasValue) {
      options.shots = argv[++i];
    } else {
      if (flag == "--help" || flag == "-h") options.help = true;
      argv[kept++] = argv[i];
    }
  }
  argc = kept;
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  const BenchOptions options = TakeOptions(argc, argv);
  if (options.help) {
    std::printf(
        "bench_render: render cost of a running level against a minimal GL reference, in one run\n"
        "  --size WxH     the game's screen (default 720x1280)\n"
        "  --png FILE     save the default setting's last frame\n"
        "  --shots DIR    save the menu and the level drawn under every setting, to compare edges\n"
        "Counters: p50_ms, p90_ms, p99_ms, max_ms (drawing to glFinish), cpu_ms_per_frame (all threads);\n"
        "the same with ref_ for the minimal reference drawn by turns with the game's frames.\n"
        "Google Benchmark's options follow.\n\n");
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  engine::log::SetLevel(engine::log::Level::Error);
  const std::filesystem::path data = std::filesystem::temp_directory_path() / "swishvale-bench-render";
  std::filesystem::remove_all(data);
  std::filesystem::create_directories(data);
  auto level = std::make_unique<RunningLevel>();
  if (!level->Open(options.size, data)) {
    std::fprintf(stderr, "bench_render: no window with a GL renderer could be opened\n");
    return 1;
  }
  if (!options.shots.empty()) {
    std::filesystem::create_directories(options.shots);
    if (!level->SaveShots(options.shots, "menu")) return 1;
  }
  level->StartLevel();
  if (!options.shots.empty()) {
    level->StepUntilTheBallIsHigh();
    if (!level->SaveShots(options.shots, "level")) return 1;
  }
  Reference reference;
  if (!reference.Build(level->gl(), options.size)) {
    std::fprintf(stderr, "bench_render: the reference's GL objects could not be made\n");
    return 1;
  }
  std::printf("render at %dx%d on %s\n", options.size.x, options.size.y, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));

  for (const Setting& setting : kSettings) {
    benchmark::RegisterBenchmark(("BM_Level/" + std::string(setting.name)).c_str(),
                                 [&level, &reference, &setting](benchmark::State& state) { Measure(state, *level, reference, setting.settings); })
        ->Iterations(kFrames)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!options.png.empty() && !level->SavePng(options.png)) return 1;
  return 0;
}
