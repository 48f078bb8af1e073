/*
 * Checks what gaining player experience does to the level, the save file, the interstitial ad and
 * the analytics log. The tests boot the scene with ads, set level and points on GameManager where
 * they need a certain start, and grant points one at a time through Claim. Results are mostly read
 * back from outside the manager: SavedPair parses the save file, Events parses analytics.jsonl,
 * and Ads and House tell what is on screen.
 */
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/GameManager.hpp"
#include "game/services/AdsTestScene.hpp"
#include "support/SaveFileText.hpp"

namespace {

using LevelUp = testsupport::AdsTestScene;

// Each line of the log is parsed as a JSON document of its own. A missing file gives an empty
// list, because the first getline fails; a malformed line throws and fails the test.
std::vector<nlohmann::json> Events(const std::filesystem::path& folder) {
  std::ifstream in(folder / "analytics.jsonl");
  std::vector<nlohmann::json> events;
  for (std::string line; std::getline(in, line);) events.push_back(nlohmann::json::parse(line));
  return events;
}

// Level is in x and the points within that level in y, so (4, 1) is level 4 with one point.
glm::vec2 SavedPair() {
  const auto json = nlohmann::json::parse(testsupport::ReadSaveText(game::SaveManager::instance->filePath));
  return {json["playerLevelXP"]["x"].get<float>(), json["playerLevelXP"]["y"].get<float>()};
}

// LevelXP takes the new point total, not an increment, hence the current value plus one.
void Claim() {
  game::GameManager& gm = *game::GameManager::instance;
  gm.LevelXP(gm.levelXP + 1);
}

TEST_F(LevelUp, TheFifthPointRaisesTheLevelShowsTheLoadedInterstitialAndReportsTheLevel) {
  BootWithAds();
  game::GameManager& gm = *game::GameManager::instance;
  gm.playerLevel = 3;
  // One claim brings the points to 5, which raises level 3 to 4 and restarts the points at 1, not
  // 0.
  gm.levelXP = 4;
  ASSERT_TRUE(Ads().IsInterstialReadyToShow());
  Claim();
  EXPECT_EQ(gm.playerLevel, 4);
  EXPECT_EQ(gm.levelXP, 1);
  EXPECT_EQ(SavedPair(), glm::vec2(4.0F, 1.0F));
  EXPECT_STREQ(Ads().adOnScreen(), "interstitial");
  ASSERT_TRUE(House().AdOnScreen());
  EXPECT_EQ(House().AdOnScreen()->format, sdk::ads::AdFormat::Interstitial);
  const auto events = Events(dir_.path());
  ASSERT_EQ(events.size(), 1U);
  EXPECT_EQ(events[0]["event"], "PlayerLevelProgressed");
  EXPECT_EQ(events[0]["params"], (nlohmann::json{{"LevelNumber", 4}}));
}

TEST_F(LevelUp, WithNoInterstitialLoadedTheLevelStillRisesNothingShowsAndALoadStarts) {
  // Written before the boot, so that no interstitial is loaded when the test begins.
  std::ofstream(dir_.path() / "ads_settings.json") << R"({"interstitialFill": 0})";
  BootWithAds();
  ASSERT_FALSE(Ads().interstitialAd);
  game::GameManager& gm = *game::GameManager::instance;
  gm.playerLevel = 1;
  gm.levelXP = 4;
  const int loadsBefore = Logged("Loading the interstitial ad.");
  Claim();
  EXPECT_EQ(Logged("Loading the interstitial ad."), loadsBefore + 1);
  EXPECT_EQ(gm.playerLevel, 2);
  EXPECT_STREQ(Ads().adOnScreen(), "none");
  EXPECT_FALSE(House().AdOnScreen());
  EXPECT_EQ(Logged("Interstitial ad is not ready yet."), 0) << "a missing interstitial is no error";
  const auto events = Events(dir_.path());
  ASSERT_EQ(events.size(), 1U);
  EXPECT_EQ(events[0]["params"]["LevelNumber"], 2);
}

TEST_F(LevelUp, AClaimShortOfTheFifthPointSavesThePairAndOnlyLoadsWhenNoneIsReady) {
  BootWithAds();
  game::GameManager& gm = *game::GameManager::instance;
  const int loadsBefore = Logged("Loading the interstitial ad.");
  Claim();
  // A new save starts at level 1 with 1 point, so one claim gives (1, 2).
  EXPECT_EQ(SavedPair(), glm::vec2(1.0F, 2.0F));
  EXPECT_EQ(Logged("Loading the interstitial ad."), loadsBefore) << "one is ready already";
  Settings("interstitialFill=0");
  Ads().LoadInterstitialAd();
  Seconds(1.0F);
  Claim();
  // One load is the explicit call above; the other comes from the claim, which finds no
  // interstitial ready.
  EXPECT_EQ(Logged("Loading the interstitial ad."), loadsBefore + 2);
  EXPECT_EQ(gm.playerLevel, 1);
  EXPECT_EQ(SavedPair(), glm::vec2(1.0F, 3.0F));
  EXPECT_TRUE(Events(dir_.path()).empty());
}

}  // namespace
