/*
 * Boots the whole game on a temporary data folder and checks the start: the splash and its
 * handover to the game scene, the managers that outlive scene loads, the values taken from the
 * save, and the broadcasts of the game manager. Start builds a world and runs one frame, so a save
 * file has to be in place before it is called. Waiting times are counted in frames of 1/60 s,
 * including that first one. The last test uses a bare world with small scenes of its own.
 */
#include <gtest/gtest.h>


#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/base/GameSettings.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/InitManagers.hpp"
#include "game/core/SceneLoader.hpp"
#include "game/core/SplashManager.hpp"
#include "game/save/JsonDataUtility.hpp"
#include "game/save/SaveManager.hpp"
#include "support/TempDir.hpp"
#include "support/SaveFileText.hpp"
#include "support/BootGame.hpp"

namespace {

using game::GameManager;
using game::SaveManager;
using game::SceneLoader;

// Sixty frames make one second, so frame counts below can be read as times: 30 frames are 0.5 s.
constexpr float kFrame = 1.0F / 60.0F;

// The game's world on a private data folder, booted from the splash scene.
class Boot : public ::testing::Test {
 protected:
  // The log outlives a single test, and one test searches it for a line that an earlier test could
  // have left.
  void SetUp() override { engine::log::ClearRecent(); }

  void Start(const std::string& firstScene = game::kSplashScene) {
    world_ = std::make_unique<engine::World>();
    testsupport::BootGame(*world_, {.dataDirectory = dir_.path(), .scene = firstScene, .input = std::nullopt, .nullAudio = false});
    Frames(1);
  }
  void Frames(int count) {
    for (int i = 0; i < count; ++i) world_->Frame(kFrame);
  }
  // The name has to match the file the game itself uses, since tests both plant a save here and
  // read back what was written.
  [[nodiscard]] std::filesystem::path File() const { return dir_.path() / "Swishvale_PlayerData.json"; }
  template <class T>
  [[nodiscard]] int Count() const {
    int count = 0;
    world_->ForEach<T>([&count](T&) { ++count; });
    return count;
  }
  // The world goes first, while the data folder still exists.
  void TearDown() override { world_.reset(); }

  // Declared before the world, so it is also destroyed after it.
  testsupport::TempDir dir_;
  std::unique_ptr<engine::World> world_;
};

// The load is due at 1.5 s, or 90 frames. Start has run one, so 88 more make 89 and the splash is
// still active; three more make 92 and the game scene is in. Another 125 bring the total to 217
// frames, about 3.6 s, just after the panel has faded.
TEST_F(Boot, SplashLoadsGameAfterItsFadeAndEveryManagerExistsOnce) {
  Start();
  ASSERT_NE(GameManager::instance, nullptr);
  ASSERT_NE(SaveManager::instance, nullptr);
  ASSERT_NE(SceneLoader::instance, nullptr);
  EXPECT_EQ(world_->activeScene(), "Splash");
  Frames(88);
  EXPECT_EQ(world_->activeScene(), "Splash") << "1 s wait + 0.5 s fade before the load";
  Frames(3);
  EXPECT_EQ(world_->activeScene(), "Game");
  EXPECT_FALSE(GameManager::instance->isMultiplayer);

  const auto* splash = world_->FindFirst<game::SplashManager>();
  ASSERT_NE(splash, nullptr) << "the splash survives the load";
  EXPECT_FLOAT_EQ(splash->cg_splash->alpha, 1.0F);
  Frames(125);  // the panel fades from 3 s to 3.5 s
  EXPECT_FLOAT_EQ(splash->cg_splash->alpha, 0.0F);
  EXPECT_FALSE(splash->cg_splash->blocksRaycasts);

  // A second load of the game scene would add another set of managers if those already alive did
  // not prevent it.
  world_->LoadScene(game::kGameScene);
  Frames(2);
  EXPECT_EQ(Count<GameManager>(), 1);
  EXPECT_EQ(Count<SaveManager>(), 1);
  EXPECT_EQ(Count<SceneLoader>(), 1);
}

// The file is read back from disk to show that the first values are saved without waiting for a
// change. In the pair, x is the level and y the experience.
TEST_F(Boot, FreshSaveStartsAtLevelOneAndWritesItAtOnce) {
  Start(game::kGameScene);
  Frames(1);
  EXPECT_EQ(GameManager::instance->playerLevel, 1);
  EXPECT_EQ(GameManager::instance->levelXP, 1);
  EXPECT_EQ(world_->time().targetFrameRate, 60);
  const auto onDisk = game::JsonDataUtility::ReadGameData(File());
  EXPECT_EQ(onDisk.data.playerLevelXP, glm::vec2(1.0F, 1.0F));
}

TEST_F(Boot, SavedLevelIsTakenTruncatedAndNothingIsWritten) {
  // With a ball, a backboard, the settings chosen and a full deck of cards, the scene has nothing of its
  // own to save either.
  std::string deck;
  // Builds ten equal cards, with a comma before each one but the first, to fill the deck so that
  // no new card is dealt and saved.
  for (int card = 0; card < 10; ++card) {
    deck += std::string(card == 0 ? "" : ", ") +
            R"({"desc": "Get 2 goals", "goalTarget": 2, "goalType": 0, "gameMode": 0, "ballName": "Hardwood Classic", "hazardType": 0, "rewardValue": 2, "isUnlocked": false})";
  }
  const std::string saved =
      R"({"playerLevelXP": {"x": 3.0, "y": 4.9}, "totalCoinsCollected": 250, "hasCustomSettings": true, "activeBall": "Hardwood Classic", "activeBackboard": "Schoolyard", )"
      R"("savedAchievements": [)" + deck + R"(], "timeSinceLastAchievement": 638712720000000000})";
  testsupport::WriteSaveText(File(), saved);
  // The save is on disk before this call because the managers read it while the scene starts.
  Start(game::kGameScene);
  Frames(1);
  // The numbers in the save are fractions and are cut, not rounded: 4.9 gives 4 experience.
  EXPECT_EQ(GameManager::instance->playerLevel, 3);
  EXPECT_EQ(GameManager::instance->levelXP, 4);
  EXPECT_EQ(GameManager::instance->totalCoinsCollected, 250);
  // The whole text is compared, so a save that wrote 4 in place of 4.9 would already fail.
  EXPECT_EQ(testsupport::ReadSaveText(File()), saved) << "loading saved values writes nothing";
}

// Each listener notes isGameOver at the moment it is called, which fixes the order inside the
// setters: the flag is already cleared when the start is announced and already set when the end
// is.
TEST_F(Boot, LevelLifecycleAndSettersRaiseTheirBroadcasts) {
  Start(game::kGameScene);
  GameManager& gm = *GameManager::instance;
  std::vector<std::string> heard;
  const auto started = GameManager::LevelStartedBroadcast.Subscribe([&] { heard.push_back(gm.isGameOver ? "started:over" : "started:running"); });
  const auto ended = GameManager::LevelEndedBroadcast.Subscribe([&] { heard.push_back(gm.isGameOver ? "ended:over" : "ended:running"); });
  const auto continued = GameManager::LevelContinuedBroadcast.Subscribe([&] { heard.push_back("continued"); });
  const auto coins = GameManager::CoinCollectedBroadcast.Subscribe([&](std::int32_t v) { heard.push_back("coins:" + std::to_string(v)); });

  gm.LevelStarted();
  gm.LevelEnded();
  gm.LevelContinued();
  EXPECT_FALSE(gm.isGameOver);
  // The balance is 0 before this call too. Listeners still hear of it, so the setter does not
  // filter out equal values.
  gm.TotalCoinsCollected(0);
  EXPECT_EQ(heard, (std::vector<std::string>{"started:running", "ended:over", "continued", "coins:0"})) << "same value still raises";
  EXPECT_EQ(game::JsonDataUtility::ReadGameData(File()).data.totalCoinsCollected, 0);
  gm.TotalCoinsCollected(12);
  EXPECT_EQ(game::JsonDataUtility::ReadGameData(File()).data.totalCoinsCollected, 12);

  bool found = false;
  for (const auto& line : engine::log::Recent()) found |= line == "info: Level ended";
  EXPECT_TRUE(found);

  // The broadcasts are static and outlast this test, while the callbacks refer to its local
  // variables. They have to be removed before those variables are gone. The coin broadcast carries
  // a number and so has another type, which keeps it out of this loop.
  for (auto [b, t] : {std::pair{&GameManager::LevelStartedBroadcast, started}, {&GameManager::LevelEndedBroadcast, ended},
                      {&GameManager::LevelContinuedBroadcast, continued}}) {
    b->Unsubscribe(t);
  }
  GameManager::CoinCollectedBroadcast.Unsubscribe(coins);
  gm.IsMultiplayer(true);
  EXPECT_TRUE(gm.IsMultiplayer()) << "with no subscriber the flag is only stored";
}

// The wait of 0.5 s is 30 frames: after 29 the old scene is still active, after 31 the network
// scene is. The flag is raised for that load and lowered again by the ordinary one, hence true,
// then false.
TEST_F(Boot, EverySceneLoadSetsTheMultiplayerFlagAndTheMultiplayerLoadWaits) {
  Start(game::kGameScene);
  std::vector<bool> toggles;
  const auto token = GameManager::NetworkModeToggledBroadcast.Subscribe([&](bool v) { toggles.push_back(v); });
  SceneLoader::instance->LoadMultiplayerScene(0.5F);
  Frames(29);
  EXPECT_EQ(world_->activeScene(), "Game") << "the current scene runs for half a second";
  Frames(2);
  EXPECT_EQ(world_->activeScene(), "Game_Network");
  EXPECT_TRUE(GameManager::instance->isMultiplayer);
  SceneLoader::instance->LoadScene(game::kGameScene);
  Frames(1);
  EXPECT_EQ(toggles, (std::vector<bool>{true, false}));
  EXPECT_EQ(SceneLoader::instance->activeLevelName, "Game");
  GameManager::NetworkModeToggledBroadcast.Unsubscribe(token);
}

// Stands in for the online-services manager: counts how often InitManagers makes one.
struct CountedManager : engine::Component {
  // Shared by all worlds, so the test sets it to zero before it counts.
  static inline int created = 0;
  static inline CountedManager* instance = nullptr;
  void Awake() override {
    ++created;
    instance = this;
    // Keeping the object across scene loads is what lets the second network load find it.
    world().DontDestroyOnLoad(gameObject());
  }
  void OnDestroy() override { instance = nullptr; }
};

TEST(InitManagers, CreatesTheNetworkSceneManagerOnlyOnTheFirstNetworkLoad) {
  engine::World world;
  world.RegisterScene("Game_Network", [](engine::World& w) {
    auto& boot = w.CreateObject("InitManagers");
    // Inactive while the template is filled in, so that InitManagers does not wake before it knows
    // how to look for the manager and how to make one.
    boot.SetActive(false);
    auto& init = boot.AddComponent<game::InitManagers>();
    init.gamingServiceManagerTemplate = {.exists = [] { return CountedManager::instance != nullptr; },
                                         .create = [](engine::World& ww) -> engine::GameObject& {
                                           auto& o = ww.CreateObject("GamingServiceManager");
                                           o.AddComponent<CountedManager>();
                                           return o;
                                         }};
    boot.SetActive(true);
  });
  world.RegisterScene("Other", [](engine::World&) {});
  CountedManager::created = 0;
  // The network scene builds a new InitManagers on each load. The first finds no manager and
  // creates one; the third load finds that one still alive and leaves the count at 1.
  for (const char* scene : {"Game_Network", "Other", "Game_Network"}) {
    world.LoadScene(scene);
    world.Frame(kFrame);
  }
  EXPECT_EQ(CountedManager::created, 1);
}

}  // namespace
