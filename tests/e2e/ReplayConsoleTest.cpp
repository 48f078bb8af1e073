#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/save/JsonDataUtility.hpp"
#include "support/ChildProcess.hpp"
#include "support/TempDir.hpp"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

struct Verdict {
  int exitCode = -1;
  Json answer;
};

// swishvale --headless --replay FILE: its one line and its exit code.
Verdict PlayHeadless(const fs::path& file) {
  testsupport::ChildProcess game({SWISHVALE_BINARY, "--headless", "--replay", file.string(), "--log-level", "off"});
  Verdict verdict;
  if (const auto line = game.ReadLine(std::chrono::seconds(60))) verdict.answer = Json::parse(*line);
  verdict.exitCode = game.Wait();
  return verdict;
}

void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }

TEST(ReplayConsole, ALevelPlayedAtTheConsoleIsKeptAndPlaysAgainToItsScoreAndEditsAreCaught) {
  const testsupport::TempDir dir;
  const fs::path data = dir.path() / "data";
  fs::create_directories(data);
  // Written as the build writes its saves (a release build scrambles them).
  game::JsonDataUtility::encryptData = SWISH_SCRAMBLE_SAVE != 0;
  game::PlayerData player;
  player.isTutorialComplete = true;
  Write(data / "Swishvale_PlayerData.json", game::JsonDataUtility::Encode(player));
  testsupport::ChildProcess game({SWISHVALE_BINARY, "--headless", "--console", "--data-dir", data.string()});
  const auto ask = [&game](const std::string& command) {
    const auto line = game.Ask(command);
    return line ? Json::parse(*line) : Json{{"error", "no answer to " + command}};
  };
  ask("step 240");
  ask("press closePrivacyButton");
  ask("mode TimeTrail");
  EXPECT_TRUE(ask("replay save " + (dir.path() / "early.swishreplay").string()).contains("error")) << "a running level has no replay yet";
  ask("autoplay 20");
  ask("autoplay 20");
  ask("advance 90");
  const fs::path file = dir.path() / "run.swishreplay";
  const Json saved = ask("replay save " + file.string());
  ASSERT_EQ(saved["ok"], true) << saved.dump();
  EXPECT_EQ(saved["mode"], "TimeTrail");
  const int score = saved["score"];
  EXPECT_GT(score, 0);
  EXPECT_EQ(ask("state")["ScoreManager"]["bestScores"]["timeTrail"], score);
  const Json played = ask("replay play " + file.string());
  EXPECT_EQ(played["reproduced"], true) << played.dump();
  EXPECT_EQ(played["replayed"]["score"], score);
  ask("quit");
  game.Wait();
  EXPECT_TRUE(fs::exists(data / "replays" / "best-TimeTrail.swishreplay")) << "kept beside the save";

  const Verdict honest = PlayHeadless(file);
  EXPECT_EQ(honest.exitCode, 0) << honest.answer.dump();
  EXPECT_EQ(honest.answer["reproduced"], true);

  std::ifstream in(file);
  const Json replay = Json::parse(in);
  struct Edit {
    const char* name;
    std::function<void(Json&)> change;
    int exitCode;
    const char* error;
  };
  const std::vector<Edit> edits = {
      {"the score claimed", [](Json& r) { r["end"]["score"] = r["end"]["score"].get<int>() + 1; }, 1, "the replay claims"},
      {"a tap moved", [](Json& r) { r["taps"][0]["x"] = r["taps"][0]["x"].get<double>() + 40.0; }, 1, "the replayed level"},
      {"the seed", [](Json& r) { r["start"]["seed"] = r["start"]["seed"].get<std::uint32_t>() + 1; }, 1, "the replayed level"},
      {"another build", [](Json& r) { r["start"]["buildVersion"] = "0.0.1"; }, 2, "a replay of Swishvale 0.0.1; this is Swishvale"},
      {"not a replay", [](Json& r) { r = Json{{"score", 9999}}; }, 2, "not a Swishvale replay"},
  };
  for (const Edit& edit : edits) {
    SCOPED_TRACE(edit.name);
    Json changed = replay;
    edit.change(changed);
    const fs::path edited = dir.path() / "edited.swishreplay";
    Write(edited, changed.dump());
    const Verdict verdict = PlayHeadless(edited);
    EXPECT_EQ(verdict.exitCode, edit.exitCode) << verdict.answer.dump();
    EXPECT_EQ(verdict.answer["reproduced"], false);
    EXPECT_NE(verdict.answer.value("error", "").find(edit.error), std::string::npos) << verdict.answer.dump();
  }

  // The verifier a server runs: a replay a line in, a verdict a line out, in order, and it keeps going.
  testsupport::ChildProcess verifier({SWISHVALE_VERIFY_BINARY});
  Json claimedMore = replay;
  claimedMore["end"]["score"] = score + 5;
  const std::vector<std::pair<std::string, bool>> lines = {{replay.dump(), true}, {claimedMore.dump(), false}, {"garbage", false}, {replay.dump(), true}};
  for (const auto& [line, reproduced] : lines) {
    const auto answer = verifier.Ask(line);
    ASSERT_TRUE(answer.has_value());
    const Json verdict = Json::parse(*answer);
    EXPECT_EQ(verdict["reproduced"], reproduced) << verdict.dump();
    if (reproduced) {
      EXPECT_EQ(verdict["mode"], "TimeTrail");
    }
  }
}

}  // namespace
