/*
 * Boots the real game headless on temporary data folders and checks what a start, a bad command, a
 * broken save, a hard kill and a fixed seed do to its state and files. The free helpers build the
 * command line, start the process and turn its answer lines into JSON; each test owns its
 * processes and folders, as there is no shared fixture. Tests that inspect what a run left behind
 * end the process and wait for it before they open the files. Save files are read through
 * ReadSaveText, the log as plain bytes.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "game/save/JsonDataUtility.hpp"
#include "support/ChildProcess.hpp"
#include "support/TempDir.hpp"
#include "support/SaveFileText.hpp"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Kept apart from StartGame because the kill test constructs its processes on the heap and needs
// only the arguments.
std::vector<std::string> GameArguments(const fs::path& dataDir, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> argv{SWISHVALE_BINARY, "--headless", "--console", "--data-dir", dataDir.string()};
  argv.insert(argv.end(), extra.begin(), extra.end());
  return argv;
}

testsupport::ChildProcess StartGame(const fs::path& dataDir, const std::vector<std::string>& extra = {}) {
  return testsupport::ChildProcess(GameArguments(dataDir, extra));
}

Json Ask(testsupport::ChildProcess& game, const std::string& command) {
  const auto line = game.Ask(command);
  // A process that has died or gone silent shows up as an error object, so that the checks fail
  // instead of dereferencing an empty answer.
  if (!line) return Json{{"error", "no answer to " + command}};
  return Json::parse(*line);
}

// A file that cannot be opened reads as an empty string, so a search in it finds nothing and the
// check fails.
std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ConsoleBoot, FirstStartReachesTheGameSceneWithAFreshSavedRecord) {
  const testsupport::TempDir dir;
  auto game = StartGame(dir.path());
  ASSERT_TRUE(game.Started());
  EXPECT_EQ(Ask(game, "step 120")["ok"], true);
  const Json state = Ask(game, "state");
  EXPECT_EQ(state["scene"], "Game");
  EXPECT_EQ(state["GameManager"]["playerLevel"], 1);
  EXPECT_EQ(state["GameManager"]["levelXP"], 1);
  EXPECT_EQ(state["GameManager"]["totalCoinsCollected"], 0);
  EXPECT_EQ(Ask(game, "quit")["ok"], true);
  // Exit code 0 shows an orderly end, and the wait makes sure the files below are final.
  EXPECT_EQ(game.Wait(), 0);

  const std::string text = testsupport::ReadSaveText(dir.path() / "Swishvale_PlayerData.json");
  const Json file = Json::parse(text);
  std::vector<std::string> keys;
  for (const auto& [key, value] : file.items()) keys.push_back(key);
  // ordered_json keeps the keys in file order, so this compares the order as well as the names. A
  // field added to the save record has to be added here in the same place.
  EXPECT_EQ(keys, (std::vector<std::string>{"userID", "playerLevelXP", "totalCoinsCollected", "hasCustomSettings", "isAudioOn", "isVibrationOn",
                                            "isInputNormal", "activeBall", "activeBackboard", "purchasedBalls", "purchasedBackboards",
                                            "bestScores", "savedAchievements", "timeSinceLastAchievement", "isTutorialComplete", "isGameReviewed",
                                            "isAdConsentShown"}));
  EXPECT_EQ(file["playerLevelXP"]["x"], 1.0);
  EXPECT_NE(ReadText(dir.path() / "swishvale.log").find("Save file doesnt exist, So creating an empty file"), std::string::npos);
}

TEST(ConsoleBoot, BadCommandsGetAJsonErrorAndTheGameGoesOn) {
  const testsupport::TempDir dir;
  auto game = StartGame(dir.path());
  // Covers unknown words, negative and huge counts, frame lengths that are too long or zero, an
  // unknown scene, values out of range and an open quote.
  for (const char* bad : {"jump", "step -3", "step 1e9", "step 2 0.5", "step 2 0", "advance soon", "load Nowhere", "coins -1", "level 1 9",
                          "\"unterminated"}) {
    const Json answer = Ask(game, bad);
    EXPECT_TRUE(answer.contains("error")) << bad << " -> " << answer.dump();
  }
  // Half a second is 30 frames of 1/60 s on top of the one already counted. The exact number also
  // shows that no bad command above ran any frames.
  EXPECT_EQ(Ask(game, "advance 0.5")["frame"], 31);
  // Frames of a 240 Hz display: 240 of them are a second of game time.
  const double before = Ask(game, "state")["time"];
  // 31 + 240 = 271 frames, and 240 * 0.0041666667 s is 1 s, so the time must follow the given
  // frame length and not the default one.
  EXPECT_EQ(Ask(game, "step 240 0.0041666667")["frame"], 271);
  EXPECT_NEAR(Ask(game, "state")["time"].get<double>(), before + 1.0, 1e-3);
  EXPECT_EQ(Ask(game, "load Game_Network")["scene"], "Game_Network");
  EXPECT_EQ(Ask(game, "state")["GameManager"]["isMultiplayer"], true);
  game.Kill(SIGTERM);
}

TEST(ConsoleBoot, ACorruptSaveIsKeptAsideNamedInTheLogAndTheGameStartsFresh) {
  const testsupport::TempDir dir;
  const fs::path save = dir.path() / "Swishvale_PlayerData.json";
  // The text breaks off after a comma, so it cannot be parsed, yet it names 900 coins; a start
  // that trusted part of it would not show 0 below.
  testsupport::WriteSaveText(save, "{\"totalCoinsCollected\": 900,");
  auto game = StartGame(dir.path());
  const Json state = Ask(game, "state");
  EXPECT_EQ(Ask(game, "step 5")["ok"], true);
  EXPECT_EQ(Ask(game, "state")["GameManager"]["totalCoinsCollected"], 0);
  Ask(game, "quit");
  game.Wait();
  fs::path kept;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    // The rest of the name is not fixed, so the copy is looked up by its prefix.
    if (entry.path().filename().string().starts_with("Swishvale_PlayerData.corrupt-")) kept = entry.path();
  }
  ASSERT_FALSE(kept.empty());
  // The player's old text must survive unchanged under the new name.
  EXPECT_EQ(testsupport::ReadSaveText(kept), "{\"totalCoinsCollected\": 900,");
  const std::string log = ReadText(dir.path() / "swishvale.log");
  EXPECT_NE(log.find(kept.string()), std::string::npos) << log;
  // The ordinary save path holds a new, readable record again.
  EXPECT_TRUE(game::JsonDataUtility::FromJson(testsupport::ReadSaveText(save)));
}

// Writes beside the save file, removed once renamed over it: one left behind means the program was
// killed inside a write.
int RemoveLeftoverTemporaries(const fs::path& dir) {
  // Deleting what it counts keeps a leftover from being counted again after the next round's kill.
  int count = 0;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with(".Swishvale_PlayerData.json.tmp-")) count += fs::remove(entry.path()) ? 1 : 0;
  }
  return count;
}

// Eight programs boot at once on folders of their own; then each in turn runs a save loop (a burst
// of coin changes, every one rewriting the file) and is killed hard at a random point of it, while
// the test reads its answers so it never waits on its output. Three rounds on the same folders: each
// boot reads what the last kill left. Whenever the kill came, the file is there, whole and readable;
// some kills must land inside a write, or the test would prove nothing.
TEST(ConsoleBoot, KilledHardWhileSavingTheFileIsNeverMissingEmptyOrUnreadable) {
  constexpr int kGames = 8;
  constexpr int kRounds = 3;
  const testsupport::TempDir root;
  std::vector<fs::path> dirs;
  for (int g = 0; g < kGames; ++g) dirs.push_back(root.path() / ("game" + std::to_string(g)));
  for (const fs::path& dir : dirs) fs::create_directories(dir);
  // The fixed seed repeats the drawn delays, but where a kill lands still depends on the machine's
  // timing.
  std::mt19937 random(7);
  std::uniform_int_distribution<int> answersBeforeKill(0, 20);
  std::uniform_int_distribution<int> delayMicroseconds(0, 400);
  std::string burst;
  // 3000 commands are far more than the 21 answers read at most, so the game still has saves to do
  // when it is killed.
  for (int i = 1; i <= 3000; ++i) burst += "coins " + std::to_string(i) + "\n";
  burst.pop_back();
  int killedInsideAWrite = 0;
  for (int round = 0; round < kRounds; ++round) {
    std::vector<std::unique_ptr<testsupport::ChildProcess>> games;
    // All eight are started before any is waited for, so they boot side by side.
    for (const fs::path& dir : dirs) games.push_back(std::make_unique<testsupport::ChildProcess>(GameArguments(dir)));
    for (auto& game : games) ASSERT_TRUE(game->Started() && game->Ask("step 1")) << "round " << round << ": booted";
    for (int g = 0; g < kGames; ++g) {
      testsupport::ChildProcess& game = *games[g];
      game.Send(burst);
      // The first answer shows that the burst is being worked on; only then does the random wait
      // before the kill begin.
      ASSERT_TRUE(game.ReadLine()) << "saving";
      for (int answers = answersBeforeKill(random); answers > 0; --answers) game.ReadLine();
      // Up to 400 microseconds more spread the kills over the inside of a write, not just the
      // moments after an answer.
      std::this_thread::sleep_for(std::chrono::microseconds(delayMicroseconds(random)));
      game.Kill(SIGKILL);
      // Wait reports death by a signal as its negative number, which proves that the kill and not
      // a normal exit ended the game.
      EXPECT_EQ(game.Wait(), -SIGKILL);
      SCOPED_TRACE("round " + std::to_string(round) + ", game " + std::to_string(g));
      const fs::path save = dirs[g] / "Swishvale_PlayerData.json";
      ASSERT_TRUE(fs::exists(save));
      const std::string text = testsupport::ReadSaveText(save);
      ASSERT_FALSE(text.empty());
      ASSERT_TRUE(game::JsonDataUtility::FromJson(text)) << text;
      // Counted before the next round boots on the same folder.
      killedInsideAWrite += RemoveLeftoverTemporaries(dirs[g]);
    }
  }
  EXPECT_GT(killedInsideAWrite, 0) << "no kill of " << kGames * kRounds << " landed inside a write";
  // A boot that could not read the save would have set it aside under such a name, even if a new
  // file then hid the loss.
  for (const fs::path& dir : dirs) {
    for (const auto& entry : fs::directory_iterator(dir)) {
      EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << "no boot ever found a broken file";
    }
  }
  std::cout << "[ killed inside a write ] " << killedInsideAWrite << " of " << kGames * kRounds << " kills\n";
}

TEST(ConsoleBoot, ASeededRunGivesTheSameStateEveryTime) {
  std::vector<Json> states;
  // Each run gets a folder of its own, so the second cannot load what the first has saved.
  for (int run = 0; run < 2; ++run) {
    const testsupport::TempDir dir;
    auto game = StartGame(dir.path(), {"--seed", "42"});
    Ask(game, "step 300");
    Json state = Ask(game, "state");
    // The two temporary folders have different paths.
    state["SaveManager"].erase("filePath");
    // The card deck stamps the wall-clock time of its first cards.
    state["SaveManager"]["playerData"].erase("timeSinceLastAchievement");
    state["AchievementManager"].erase("lastSavedTime");
    // The frame rate and work time are wall-clock measurements, the only figures a seed cannot fix.
    ASSERT_TRUE(state.contains("frameStats"));
    EXPECT_GE(state["frameStats"]["frameMs"].get<double>(), 0.0);
    state.erase("frameStats");
    states.push_back(state);
    Ask(game, "quit");
  }
  EXPECT_EQ(states[0], states[1]);
}

}  // namespace
