#include "apps/swishvale/ReplayCommands.hpp"

#include <atomic>
#include <string>
#include <system_error>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include "apps/swishvale/Version.hpp"
#include "engine/platform/FileIO.hpp"
#include "game/bot/ReplayRun.hpp"
#include "game/gameplay/Replay.hpp"
#include "game/gameplay/ReplayRecorder.hpp"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

// A data folder of its own for one replayed world, removed when the replay is done.
class ScratchFolder {
 public:
  ScratchFolder() {
    static std::atomic<int> made{0};
    path_ = std::filesystem::temp_directory_path() / fmt::format("swishvale-replay-{}-{}", ::getpid(), made++);
    std::filesystem::create_directories(path_);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

Json Verdict(const game::ReplayReadResult& read, std::string_view build) {
  if (!read.replay || read.otherBuild) {
    Json answer{{"played", false}, {"reproduced", false}, {"error", read.error}};
    if (read.otherBuild) answer["buildVersion"] = read.replay->start.buildVersion;
    return answer;
  }
  const ScratchFolder folder;
  Json answer = game::bot::VerifyReplay(*read.replay, folder.path(), build).ToJson();
  answer["mode"] = std::string(game::ToString(read.replay->start.mode));
  return answer;
}

}  // namespace

Json VerifyReplayFile(const std::filesystem::path& file, std::string_view build) { return Verdict(game::ReadReplayFile(file, build), build); }

Json VerifyReplayText(std::string_view text, std::string_view build) { return Verdict(game::ReadReplay(text, build), build); }

void AddReplayCommands(engine::Console& console, engine::World& world) {
  console.Add("replay", "replay play FILE | replay save FILE: play a replay headless and answer its verdict, or keep the last level's replay as FILE",
              [&world](const engine::Console::Arguments& args) {
                const std::string& action = engine::ArgumentAt(args, 0, "play or save");
                const std::filesystem::path file = engine::ArgumentAt(args, 1, "the file");
                if (action == "play") {
                  Json verdict = VerifyReplayFile(file, GameVersion());
                  verdict["ok"] = true;
                  return verdict;
                }
                if (action != "save") throw engine::ConsoleError("replay takes play or save, not '" + action + "'");
                game::ReplayRecorder* recorder = game::ReplayRecorder::instance.In(world);
                if (recorder == nullptr || !recorder->replay()) throw engine::ConsoleError("no level has been played yet");
                if (recorder->levelRunning()) throw engine::ConsoleError("the level is still running; its replay is kept when it ends");
                const auto written = engine::platform::WriteFileAtomically(file, game::WriteReplay(*recorder->replay()));
                if (!written.ok) throw engine::ConsoleError(written.error);
                const game::Replay& replay = *recorder->replay();
                return Json{{"ok", true},
                            {"file", file.string()},
                            {"mode", std::string(game::ToString(replay.start.mode))},
                            {"score", replay.end.score},
                            {"frames", replay.FrameCount()},
                            {"taps", replay.taps.size()}};
              });
}

}  // namespace app
