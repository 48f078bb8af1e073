#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include <nlohmann/json.hpp>

#include "game/save/JsonDataUtility.hpp"
#include "support/ChildProcess.hpp"
#include "support/TempDir.hpp"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

testsupport::ChildProcess StartGame(const fs::path& dataDir, const std::vector<std::string>& extra = {}) {
  std::vector<std::string> argv{SWISHVALE_BINARY, "--headless", "--console", "--data-dir", dataDir.string()};
  argv.insert(argv.end(), extra.begin(), extra.end());
  return testsupport::ChildProcess(argv);
}

Json Ask(testsupport::ChildProcess& game, const std::string& command) {
  const auto line = game.Ask(command);
  if (!line) return Json{{"error", "no answer to " + command}};
  return Json::parse(*line);
}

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
  EXPECT_EQ(game.Wait(), 0);

  const std::string text = ReadText(dir.path() / "Swishvale_PlayerData.json");
  const Json file = Json::parse(text);
  std::vector<std::string> keys;
  for (const auto& [key, value] : file.items()) keys.push_back(key);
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
  for (const char* bad : {"jump", "step -3", "step 1e9", "advance soon", "load Nowhere", "coins -1", "level 1 9", "\"unterminated"}) {
    const Json answer = Ask(game, bad);
    EXPECT_TRUE(answer.contains("error")) << bad << " -> " << answer.dump();
  }
  EXPECT_EQ(Ask(game, "advance 0.5")["frame"], 31);
  EXPECT_EQ(Ask(game, "load Game_Network")["scene"], "Game_Network");
  EXPECT_EQ(Ask(game, "state")["GameManager"]["isMultiplayer"], true);
  game.Kill(SIGTERM);
}

TEST(ConsoleBoot, ACorruptSaveIsKeptAsideNamedInTheLogAndTheGameStartsFresh) {
  const testsupport::TempDir dir;
  const fs::path save = dir.path() / "Swishvale_PlayerData.json";
  std::ofstream(save) << "{\"totalCoinsCollected\": 900,";
  auto game = StartGame(dir.path());
  const Json state = Ask(game, "state");
  EXPECT_EQ(Ask(game, "step 5")["ok"], true);
  EXPECT_EQ(Ask(game, "state")["GameManager"]["totalCoinsCollected"], 0);
  Ask(game, "quit");
  game.Wait();
  fs::path kept;
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    if (entry.path().filename().string().starts_with("Swishvale_PlayerData.corrupt-")) kept = entry.path();
  }
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(ReadText(kept), "{\"totalCoinsCollected\": 900,");
  const std::string log = ReadText(dir.path() / "swishvale.log");
  EXPECT_NE(log.find(kept.string()), std::string::npos) << log;
  EXPECT_TRUE(game::JsonDataUtility::FromJson(ReadText(save)));
}

TEST(ConsoleBoot, KilledHardWhileSavingTheFileIsNeverMissingEmptyOrUnreadable) {
  const testsupport::TempDir dir;
  const fs::path save = dir.path() / "Swishvale_PlayerData.json";
  std::mt19937 random(7);
  std::uniform_int_distribution<int> delayMs(5, 60);
  std::string burst;
  for (int i = 1; i <= 3000; ++i) burst += "coins " + std::to_string(i) + "\n";
  for (int round = 0; round < 25; ++round) {
    {
      auto game = StartGame(dir.path());
      ASSERT_TRUE(game.Started());
      game.Send(burst);
      ASSERT_TRUE(game.ReadLine()) << "booted and saving";
      std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
      game.Kill(SIGKILL);
      EXPECT_EQ(game.Wait(), -SIGKILL);
    }
    ASSERT_TRUE(fs::exists(save)) << "round " << round;
    const std::string text = ReadText(save);
    ASSERT_FALSE(text.empty()) << "round " << round;
    ASSERT_TRUE(game::JsonDataUtility::FromJson(text)) << "round " << round << ": " << text;
  }
  for (const auto& entry : fs::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << "no round ever found a broken file";
  }
}

TEST(ConsoleBoot, ASeededRunGivesTheSameStateEveryTime) {
  std::vector<Json> states;
  for (int run = 0; run < 2; ++run) {
    const testsupport::TempDir dir;
    auto game = StartGame(dir.path(), {"--seed", "42"});
    Ask(game, "step 300");
    Json state = Ask(game, "state");
    state["SaveManager"].erase("filePath");
    // The card deck stamps the wall-clock time of its first cards.
    state["SaveManager"]["playerData"].erase("timeSinceLastAchievement");
    state["AchievementManager"].erase("lastSavedTime");
    states.push_back(state);
    Ask(game, "quit");
  }
  EXPECT_EQ(states[0], states[1]);
}

}  // namespace
