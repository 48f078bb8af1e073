// What verifying a replay costs: a bot with a person's aim plays a Challenge and a Time Trial level,
// each recorded, and each replay is then played again headless as a verifier does, several times.
// Prints the CPU time per verified level of each mode (median and worst), the frames it simulated,
// and the submissions per second one verifier (one process, one level at a time) sustains.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "BotLevel.hpp"
#include "engine/core/Log.hpp"
#include "game/bot/ReplayRun.hpp"

namespace {

constexpr int kRuns = 7;

double ThreadSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

double WallSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

struct Cost {
  double medianCpu = 0.0;
  double worstCpu = 0.0;
  double meanWall = 0.0;
  bool allReproduced = true;
};

Cost Measure(const game::Replay& replay, const std::filesystem::path& folder) {
  std::vector<double> cpu;
  double wall = 0.0;
  Cost cost;
  for (int run = 0; run < kRuns; ++run) {
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const double cpu0 = ThreadSeconds();
    const double wall0 = WallSeconds();
    const game::bot::ReplayVerdict verdict = game::bot::VerifyReplay(replay, folder, "");
    cpu.push_back(ThreadSeconds() - cpu0);
    wall += WallSeconds() - wall0;
    cost.allReproduced = cost.allReproduced && verdict.reproduced;
  }
  std::sort(cpu.begin(), cpu.end());
  cost.medianCpu = cpu[cpu.size() / 2];
  cost.worstCpu = cpu.back();
  cost.meanWall = wall / kRuns;
  return cost;
}

}  // namespace

int main() {
  engine::log::SetLevel(engine::log::Level::Off);
  const std::filesystem::path root = std::filesystem::temp_directory_path() / ("swish-bench-replay-" + std::to_string(::getpid()));
  double meanOfModes = 0.0;
  for (const game::GameModes mode : {game::GameModes::Challenge, game::GameModes::TimeTrail}) {
    std::filesystem::create_directories(root / "record");
    const game::Replay replay = bench::RecordBotLevel(mode, root / "record", "");
    const Cost cost = Measure(replay, root / "verify");
    meanOfModes += cost.meanWall / 2.0;
    std::printf("%-9s level: %u frames (%.1f s of play), %zu taps, score %d: CPU %.3f s median, %.3f s worst of %d verifications; %s\n",
                std::string(game::ToString(mode)).c_str(), replay.FrameCount(), replay.FrameCount() / 60.0, replay.taps.size(), replay.end.score,
                cost.medianCpu, cost.worstCpu, kRuns, cost.allReproduced ? "every one reproduced" : "NOT ALL REPRODUCED");
  }
  std::printf("one verifier, one level at a time, half Challenge and half Time Trial: %.2f submissions a second\n", 1.0 / meanOfModes);
  std::filesystem::remove_all(root);
  return 0;
}
