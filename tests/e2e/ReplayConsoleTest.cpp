/*
 * Checks that a finished level can be saved as a replay and comes out the same when played again
 * from the command line, the console, the verifier and the screen. A game whose save has the
 * tutorial done is driven to the end of a Time Trial, and its replay becomes the honest sample.
 * Edited copies of it must then be turned down with a stated reason. The game runs as a child
 * process that answers commands with JSON, and the level has to be over before its replay can be
 * had.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/save/JsonDataUtility.hpp"
#include "support/ChildProcess.hpp"
#include "support/TempDir.hpp"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// exitCode stays -1 until Wait has returned, and answer stays null when the game prints no line in
// time.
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
  // With the tutorial marked as done, choosing a mode leads straight to its level instead of the
  // tutorial.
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
  // Enough time for the Time Trial to run out; the save that was refused above is accepted from
  // here on.
  ask("advance 90");
  const fs::path file = dir.path() / "run.swishreplay";
  const Json saved = ask("replay save " + file.string());
  ASSERT_EQ(saved["ok"], true) << saved.dump();
  EXPECT_EQ(saved["mode"], "TimeTrail");
  // The score in the replay, the best score in the state and the score of the replayed level must
  // all be this one number.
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
  // One way to spoil a replay, with the exit code and the part of the error it must bring: 1 when
  // the outcome does not match what the file holds, 2 when the file is not a replay that this
  // build plays.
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
    // Each edit starts from a fresh copy of the honest replay, so changes do not add up and a
    // rejection has a single cause.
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
  // The honest replay comes last as well as first, so a verifier that stopped at one of the two
  // bad lines in between, or carried something over from them, would be noticed.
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

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// A headless game at a Time Trial's summary, driven through the console as a player would.
class WatchedReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = dir_.path() / "data";
    fs::create_directories(data_);
    game::JsonDataUtility::encryptData = SWISH_SCRAMBLE_SAVE != 0;
    game::PlayerData player;
    player.isTutorialComplete = true;
    std::ofstream(data_ / "Swishvale_PlayerData.json") << game::JsonDataUtility::Encode(player);
    // Created here and not with the members, as the save has to be in the folder before the game
    // starts.
    game_.emplace(std::vector<std::string>{SWISHVALE_BINARY, "--headless", "--console", "--data-dir", data_.string()});
    Ask("step 240");
    Ask("press closePrivacyButton");
    Ask("mode TimeTrail");
    Ask("autoplay 20");
    Ask("autoplay 20");
    Ask("advance 90");
  }
  void TearDown() override {
    Ask("quit");
    game_->Wait();
  }
  Json Ask(const std::string& command) {
    const auto line = game_->Ask(command);
    return line ? Json::parse(*line) : Json{{"error", "no answer to " + command}};
  }
  Json Watch() { return Ask("state")["replayWatch"]; }
  // Reads 0 when the watch state holds no frame field, where indexing and converting would throw.
  std::uint32_t WatchedFrame() { return Watch().value("frame", 0U); }

  testsupport::TempDir dir_;
  fs::path data_;
  std::optional<testsupport::ChildProcess> game_;
};

TEST_F(WatchedReplay, TheSummarysReplayPlaysTheLevelAgainPausedAtDoubleSpeedAndFromTheStartThenReturnsToTheSummary) {
  // Kept for the end of the test, where the page and the frame counter are compared with it to
  // show that the level's own game did not run on behind the replay.
  const Json before = Ask("state");
  ASSERT_EQ(before["GameStatUIController"]["page"], "gameOver") << before["GameStatUIController"].dump();
  const int score = before["ScoreManager"]["bestScores"]["timeTrail"];
  ASSERT_GT(score, 0);
  EXPECT_EQ(Watch()["watching"], false);

  EXPECT_EQ(Ask("press replayButton")["ok"], true);
  Ask("step 1");
  ASSERT_EQ(Watch()["watching"], true) << Watch().dump();
  const std::uint32_t frames = Watch()["frames"];
  const std::uint32_t opened = WatchedFrame();
  Ask("step 60");
  EXPECT_EQ(WatchedFrame(), opened + 60) << "one replayed frame a frame";

  Ask("press replayPauseButton");
  // Taken after the press, so a frame run by the press itself does not count as one run during the
  // pause.
  const std::uint32_t paused = WatchedFrame();
  Ask("step 30");
  EXPECT_EQ(WatchedFrame(), paused) << "a paused replay runs no frame";
  EXPECT_EQ(Watch()["paused"], true);
  Ask("key Space");  // resumes, and runs that key's frame
  EXPECT_EQ(WatchedFrame(), paused + 1);
  Ask("press replaySpeedButton");
  const std::uint32_t fast = WatchedFrame();
  Ask("step 30");
  EXPECT_EQ(WatchedFrame(), fast + 60) << "two replayed frames a frame at 2x";
  EXPECT_EQ(Watch()["speed"], 2);

  Ask("press replayRestartButton");
  Ask("step 1");
  EXPECT_LE(WatchedFrame(), 2U) << "back at the start";
  // The replay still runs at 2x after the restart, so half its frames in steps are enough, and 30
  // more leave a margin: 3000 frames need 1500 steps and get 1530.
  Ask("step " + std::to_string(frames / 2 + 30));
  const Json ended = Watch();
  EXPECT_EQ(ended["ended"], true) << ended.dump();
  EXPECT_EQ(ended["verdict"]["reproduced"], true) << "played from the start again, the level comes out as it was: " << ended.dump();
  EXPECT_EQ(ended["verdict"]["replayed"]["score"], score);

  Ask("key Escape");
  EXPECT_EQ(Watch()["watching"], false);
  const Json after = Ask("state");
  EXPECT_EQ(after["GameStatUIController"]["page"], "gameOver") << "the player is back on the summary";
  // One frame: the one that took the press and opened the replay.
  EXPECT_EQ(after["frame"], before["frame"].get<std::uint64_t>() + 1U) << "the game stood still while the replay was watched";
}

TEST_F(WatchedReplay, TheBestRunIsExportedWithItsPathAndAnotherBuildsReplayIsRefusedOnScreen) {
  EXPECT_EQ(Ask("press exportReplayButton")["ok"], true);
  const Json panel = Ask("state")["GameStatUIController"];
  const fs::path exported = panel["exportedReplay"].get<std::string>();
  ASSERT_TRUE(fs::exists(exported)) << panel.dump();
  EXPECT_EQ(exported.parent_path(), data_ / "exported-replays");
  EXPECT_NE(panel["replayStatus"].get<std::string>().find("Saved as " + exported.filename().string()), std::string::npos);
  // The console command must name the same file as the button did, so exporting the same run again
  // does not lead to a second path.
  const Json answer = Ask("replay export");
  EXPECT_EQ(answer["file"], exported.string()) << answer.dump();
  const Json verdict = Ask("replay play " + exported.string());
  EXPECT_EQ(verdict["reproduced"], true) << verdict.dump();
  EXPECT_EQ(Ask("replay watch " + exported.string())["ok"], true);
  Ask("key Escape");

  std::ifstream in(exported);
  Json other = Json::parse(in);
  // Only the build version is changed; the level in the file stays as it was, so the refusal rests
  // on that field alone.
  other["start"]["buildVersion"] = "0.0.1";
  const fs::path edited = dir_.path() / "other-build.swishreplay";
  std::ofstream(edited) << other.dump();
  const Json refused = Ask("replay watch " + edited.string());
  EXPECT_EQ(refused["ok"], false);
  EXPECT_NE(refused.value("error", "").find("a replay of Swishvale 0.0.1; this is Swishvale"), std::string::npos) << refused.dump();
  // The console has already given its refusal; the steps let the screen show its own message,
  // where the leave button works and the pause button does not.
  Ask("step 2");
  const Json shown = Watch();
  EXPECT_EQ(shown["refused"], true);
  EXPECT_NE(shown["message"].get<std::string>().find("This replay cannot be played: a replay of Swishvale 0.0.1"), std::string::npos) << shown.dump();
  EXPECT_FALSE(Ask("press replayPauseButton").value("ok", false)) << "nothing to play, only the way out";
  EXPECT_EQ(Ask("press replayLeaveButton")["ok"], true);
  Ask("step 1");
  EXPECT_EQ(Watch()["watching"], false);

  // Opened in a window, the same file says so on the console and in the exit code.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  // Without --headless the game opens a window, so SDL's offscreen driver is set first and no
  // display is needed. It gets a data folder of its own, as the fixture's game is still running on
  // data_. The error is expected as a line the game prints unasked, and the console still takes
  // quit afterwards.
  testsupport::ChildProcess windowed({SWISHVALE_BINARY, "--replay", edited.string(), "--console", "--data-dir", (dir_.path() / "windowed").string()});
  const auto line = windowed.ReadLine(std::chrono::seconds(60));
  ASSERT_TRUE(line.has_value());
  EXPECT_NE(Json::parse(*line).value("error", "").find("a replay of Swishvale 0.0.1"), std::string::npos) << *line;
  windowed.Ask("quit");
  // The same code that headless play gives for a replay of another build.
  EXPECT_EQ(windowed.Wait(), 2);
}

}  // namespace
