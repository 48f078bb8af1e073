/*
 * Answers for replays from the console and for direct callers: verifying one headless, saving the
 * last level's, exporting the best run or handing a file to the watcher. File and text
 * verification differ only in how the replay is read; both end in the same verdict code. Save and
 * export take their replay from the recorder that belongs to the given world, and need a level to
 * have been played.
 */
#include "apps/swishvale/ReplayCommands.hpp"

#include <string>

#include <nlohmann/json.hpp>

#include "apps/swishvale/ScratchFolder.hpp"
#include "apps/swishvale/Version.hpp"
#include "engine/platform/FileIO.hpp"
#include "game/bot/ReplayRun.hpp"
#include "game/gameplay/Replay.hpp"
#include "game/gameplay/ReplayRecorder.hpp"

namespace app {
namespace {

using Json = nlohmann::ordered_json;

// Builds the answer for both outcomes of reading. A replay that cannot be played here still gets a
// full verdict, with played and reproduced false, instead of an exception. The build version is
// added only for a replay of another build, which relies on that flag being set only when a replay
// was read.
Json Verdict(const game::ReplayReadResult& read, std::string_view build) {
  if (!read.replay || read.otherBuild) {
    Json answer{{"played", false}, {"reproduced", false}, {"error", read.error}};
    if (read.otherBuild) answer["buildVersion"] = read.replay->start.buildVersion;
    return answer;
  }
  // Held in a local so that the folder lasts until VerifyReplay, which is given its path, has
  // returned.
  const ScratchFolder folder;
  Json answer = game::bot::VerifyReplay(*read.replay, folder.path(), build).ToJson();
  answer["mode"] = std::string(game::ToString(read.replay->start.mode));
  return answer;
}

// The mode exported is that of the last recorded level, so the run exported may be an older and
// better one than the last. An empty file path is how the recorder reports failure.
Json ExportBest(engine::World& world) {
  game::ReplayRecorder* recorder = game::ReplayRecorder::instance.In(world);
  if (recorder == nullptr || !recorder->replay()) throw engine::ConsoleError("no level has been played yet");
  const game::ReplayRecorder::Export exported = recorder->ExportBest(recorder->replay()->start.mode);
  if (exported.file.empty()) throw engine::ConsoleError(exported.error);
  return Json{{"ok", true}, {"file", exported.file.string()}};
}

}  // namespace

Json VerifyReplayFile(const std::filesystem::path& file, std::string_view build) { return Verdict(game::ReadReplayFile(file, build), build); }

Json VerifyReplayText(std::string_view text, std::string_view build) { return Verdict(game::ReadReplay(text, build), build); }

void AddReplayCommands(engine::Console& console, engine::World& world, std::function<Json(const std::filesystem::path&)> watch) {
  console.Add("replay",
              "replay play FILE | replay save FILE | replay watch FILE | replay export: play a replay headless and answer its verdict, keep the "
              "last level's replay as FILE, watch a replay on screen, or export the best run of the last level's mode (its path answered)",
              [&world, watch](const engine::Console::Arguments& args) {
                const std::string& action = engine::ArgumentAt(args, 0, "play, save, watch or export");
                // Handled before the file argument is read, since export is the one action that
                // takes none.
                if (action == "export") return ExportBest(world);
                const std::filesystem::path file = engine::ArgumentAt(args, 1, "the file");
                if (action == "watch") {
                  Json state = watch(file);
                  // The watcher reports trouble through an error key rather than by throwing, so
                  // ok is derived from that key's absence.
                  state["ok"] = !state.contains("error");
                  return state;
                }
                if (action == "play") {
                  Json verdict = VerifyReplayFile(file, GameVersion());
                  // Here ok means that the command ran, not that the replay came out right: a file
                  // from another build answers ok true with played false. Scripts must look at
                  // reproduced.
                  verdict["ok"] = true;
                  return verdict;
                }
                if (action != "save") throw engine::ConsoleError("replay takes play, save, watch or export, not '" + action + "'");
                game::ReplayRecorder* recorder = game::ReplayRecorder::instance.In(world);
                if (recorder == nullptr || !recorder->replay()) throw engine::ConsoleError("no level has been played yet");
                // Tested after the null check above, which it depends on, and before the write, so
                // a level in progress never ends up in the file.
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
