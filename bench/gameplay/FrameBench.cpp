// The cost of one frame of a running Practice level in the scene "Game": every game component, the
// tweens, the timed sequences and the physics step, with the bot tapping as a player would. Rendering
// and sound are left out. Prints the median and the 99th percentile of the frame's CPU time.
// The second figure is the same level with 5,000 more objects built and hidden, as screens that are
// not showing are: a frame should not pay for them.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/base/GameSettings.hpp"
#include "game/bot/Autoplayer.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/SceneLoader.hpp"
#include "game/save/SaveManager.hpp"
#include "support/BootGame.hpp"

namespace {

constexpr float kFrame = 1.0F / 60.0F;

// This thread's own CPU time: the machine is shared, and time spent waiting for a core is not the frame's cost.
double ThreadMicros() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

// A hidden screen of panels, each with an image and a label under it, hiddenObjects objects in all.
void BuildHiddenScreens(engine::World& world, int hiddenObjects) {
  auto& screen = world.CreateObject("HiddenScreens");
  screen.AddComponent<engine::Canvas>();
  screen.AddComponent<engine::RectTransform>();
  for (int made = 1; made < hiddenObjects; made += 2) {
    auto& panel = world.CreateObject("Panel", &screen.transform());
    panel.AddComponent<engine::RectTransform>();
    panel.AddComponent<engine::Image>();
    auto& text = world.CreateObject("Text", &panel.transform());
    text.AddComponent<engine::RectTransform>();
    text.AddComponent<engine::Label>().text = "Hidden";
  }
  screen.SetActive(false);
}

void RunningLevelFrame(benchmark::State& state, int hiddenObjects) {
  engine::log::SetLevel(engine::log::Level::Error);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("swish-bench-gameplay-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::vector<double> micros;
  {
    engine::World world(1);
    testsupport::BootGame(world, {.dataDirectory = folder, .nullAudio = false});
    world.Frame(kFrame);
    game::SaveManager::instance->playerData.isTutorialComplete = true;
    for (int i = 0; i < 10; ++i) world.Frame(kFrame);
    game::GameManager::instance->gameModes = game::GameModes::Practice;
    game::GameManager::instance->LevelStarted();
    if (hiddenObjects > 0) BuildHiddenScreens(world, hiddenObjects);
    game::bot::Autoplayer bot(world);
    for (int i = 0; i < 120; ++i) {
      bot.Think();
      world.Frame(kFrame);
    }
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
      state.PauseTiming();
      bot.Think();
      state.ResumeTiming();
      const double start = ThreadMicros();
      world.Frame(kFrame);
      micros.push_back(ThreadMicros() - start);
    }
  }
  std::filesystem::remove_all(folder);
  std::sort(micros.begin(), micros.end());
  const auto at = [&micros](double q) { return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))]; };
  state.counters["p50_us"] = at(0.50);
  state.counters["p99_us"] = at(0.99);
  state.counters["max_us"] = micros.back();
}

void BM_RunningLevelFrame(benchmark::State& state) { RunningLevelFrame(state, 0); }
BENCHMARK(BM_RunningLevelFrame)->Iterations(36000)->Unit(benchmark::kMicrosecond);

void BM_RunningLevelFrameWith5000Hidden(benchmark::State& state) { RunningLevelFrame(state, 5000); }
BENCHMARK(BM_RunningLevelFrameWith5000Hidden)->Iterations(36000)->Unit(benchmark::kMicrosecond);

}  // namespace
