// SaveNewGameData against the bare physical cost of the same bytes: write, flush, rename, flush the
// folder. The argument is the record's size: 0 for a typical player's, else about that many bytes
// (a long list of cards), for the cost that grows with the size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/base/GameSettings.hpp"
#include "game/save/JsonDataUtility.hpp"
#include "game/save/SaveManager.hpp"

namespace {

// Emptied first, because the name is fixed and files from an earlier run could still be there.
std::filesystem::path BenchFolder(const char* name) {
  auto folder = std::filesystem::temp_directory_path() / name;
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

game::PlayerData Record(std::int64_t bytes) {
  game::PlayerData d;
  d.playerLevelXP = {7.0F, 2.0F};
  d.totalCoinsCollected = 1800;
  d.activeBall = "Comet";
  d.purchasedBalls = {"Comet", "Bowling Ball", "Beach Ball"};
  // Counts about 150 bytes a card: 300,000 gives 2,000 cards and 3,000,000 gives 20,000, while 0
  // gives the typical 10.
  const std::int64_t cards = bytes == 0 ? 10 : bytes / 150;
  for (std::int64_t i = 0; i < cards; ++i) d.savedAchievements.push_back({.desc = "Score 5 clean shots in Time Trial", .goalTarget = 5, .ballName = "Comet"});
  return d;
}

void BM_SaveNewGameData(benchmark::State& state) {
  // Keeps lower-level log messages out of the measured time.
  engine::log::SetLevel(engine::log::Level::Error);
  const auto folder = BenchFolder("swish-bench-save");
  engine::World world;
  world.AddSystem<game::GameSettings>().dataDirectory = folder;
  auto& save = world.CreateObject("SaveManager").AddComponent<game::SaveManager>();
  save.playerData = Record(state.range(0));
  std::int32_t coins = 0;
  // The number grows on each pass, so no save repeats the value before it.
  for (auto _ : state) save.SaveNewGameData("TotalCoinsCollected", ++coins);
  state.counters["bytes"] = static_cast<double>(game::JsonDataUtility::Encode(save.playerData).size());
}
// Real time, because waiting for the disk uses no CPU time and would otherwise go missing from the
// result.
BENCHMARK(BM_SaveNewGameData)->Arg(0)->Arg(300'000)->Arg(3'000'000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PlainWriteFlushRename(benchmark::State& state) {
  const auto folder = BenchFolder("swish-bench-plain");
  // Encoded once outside the loop, so only the file work is timed.
  const std::string bytes = game::JsonDataUtility::Encode(Record(state.range(0)));
  const auto target = folder / "file.json";
  const auto temporary = folder / "file.json.tmp";
  for (auto _ : state) {
    // Created anew on each pass, since the rename at the end of the last one took the temporary
    // name away.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
    ::fsync(fd);
    ::close(fd);
    ::rename(temporary.c_str(), target.c_str());
    // The rename is a change to the folder, so the folder is flushed too for the new name to
    // survive a power cut.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    ::fsync(dir);
    ::close(dir);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_PlainWriteFlushRename)->Arg(0)->Arg(300'000)->Arg(3'000'000)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The encoding alone, to show how much of a save is spent building the bytes and not writing them.
void BM_EncodeRecordOnly(benchmark::State& state) {
  const game::PlayerData record = Record(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(game::JsonDataUtility::Encode(record));
}
BENCHMARK(BM_EncodeRecordOnly)->Arg(0)->Arg(300'000)->Arg(3'000'000)->Unit(benchmark::kMicrosecond);

}  // namespace
