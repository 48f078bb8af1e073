/*
 * Holds the running state of the game and announces its changes through static broadcasts, so
 * listeners need no direct link to this component. The level methods set the game-over flag first
 * and then raise their events, so a handler that reads the flag sees the new state. Coins, level
 * and experience are read from the save manager in Start and written back on each change made
 * through the methods here. SaveManager::instance must therefore be set before Start runs, while a
 * null ads manager is tolerated.
 */
#include "game/core/GameManager.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/save/SaveManager.hpp"
#include "game/services/GoogleAdsManager.hpp"

namespace game {

engine::WorldInstance<GameManager> GameManager::instance;
engine::WorldBroadcast<> GameManager::LevelStartedBroadcast;
engine::WorldBroadcast<> GameManager::LevelEndedBroadcast;
engine::WorldBroadcast<> GameManager::LevelContinuedBroadcast;
engine::WorldBroadcast<std::int32_t> GameManager::CoinCollectedBroadcast;
engine::WorldBroadcast<bool> GameManager::NetworkModeToggledBroadcast;
engine::WorldBroadcast<bool> GameManager::BallInputToggledBroadcast;
engine::WorldBroadcast<> GameManager::PlayerLevelProgressedBroadcast;

void GameManager::Awake() {
  isGameOver = true;
  world().DontDestroyOnLoad(gameObject());
  // A second instance destroys its own object and leaves the pointer with the first, which
  // persists across scene loads.
  if (instance != nullptr && instance != this) {
    world().Destroy(gameObject());
    return;
  }
  instance = this;
}

void GameManager::OnEnable() {
  Bind(GoogleAdsManager::AdStatusUpdateBroadcast, [this](const std::string& message) { UpdateAdStatus(message); });
}

void GameManager::OnDestroy() {
  // The check keeps a destroyed duplicate from clearing the surviving instance's pointer.
  if (instance == this) instance = nullptr;
}

void GameManager::Start() {
  world().time().targetFrameRate = 60;
  const PlayerData& saved = SaveManager::instance->playerData;
  totalCoinsCollected = saved.totalCoinsCollected;
  // The saved pair holds the level in x and the experience in y. Levels start at 1, so a zero x
  // means no progress is stored yet, and the starting pair 1, 1 is written at once.
  if (saved.playerLevelXP.x == 0.0F) {
    playerLevel = 1;
    levelXP = 1;
    SavePlayerLevelXP();
    return;
  }
  playerLevel = static_cast<std::int32_t>(saved.playerLevelXP.x);
  levelXP = static_cast<std::int32_t>(saved.playerLevelXP.y);
}

void GameManager::LevelStarted() {
  isGameOver = false;
  BallInputToggledBroadcast.Raise(true);
  LevelStartedBroadcast.Raise();
}

void GameManager::LevelEnded() {
  engine::log::Info("Level ended");
  isGameOver = true;
  LevelEndedBroadcast.Raise();
  // After the subscribers, so they still see the input as it was during the level.
  BallInputToggledBroadcast.Raise(false);
}

void GameManager::LevelContinued() {
  isGameOver = false;
  BallInputToggledBroadcast.Raise(true);
  LevelContinuedBroadcast.Raise();
}

void GameManager::TotalCoinsCollected(std::int32_t value) {
  // The value replaces the total, so callers pass the new sum and not the coins gained.
  totalCoinsCollected = value;
  CoinCollectedBroadcast.Raise(value);
  SaveManager::instance->SaveNewGameData("TotalCoinsCollected", value);
}

void GameManager::LevelXP(std::int32_t value) {
  levelXP = value;
  SetPlayerLevel();
}

void GameManager::SetPlayerLevel() {
  GoogleAdsManager* ads = GoogleAdsManager::instance;
  if (ads != nullptr && !ads->IsInterstialReadyToShow()) ads->LoadInterstitialAd();
  // Experience restarts at 1, not 0: at level 3, a value of 4 changes nothing, while 5 gives level
  // 4 with experience 1, so four single points make a level.
  if (levelXP % 5 == 0) {
    playerLevel += 1;
    levelXP = 1;
    if (ads != nullptr && ads->IsInterstialReadyToShow()) ads->ShowInterstitalAd();
    if (playerLevel > 1) PlayerLevelProgressedBroadcast.Raise();
  }
  SavePlayerLevelXP();
}

void GameManager::UpdateAdStatus(const std::string& message) {
  adStatus = message;
  engine::log::Info("{}", message);
}

void GameManager::SavePlayerLevelXP() {
  SaveManager::instance->SaveNewGameData("PlayerLevelXP", glm::vec2(static_cast<float>(playerLevel), static_cast<float>(levelXP)));
}

void GameManager::IsMultiplayer(bool value) {
  // Listeners are told even when the value is unchanged.
  isMultiplayer = value;
  NetworkModeToggledBroadcast.Raise(value);
}

void GameManager::WriteState(nlohmann::ordered_json& state) const {
  state["isGameOver"] = isGameOver;
  state["isGamePaused"] = isGamePaused;
  state["isMultiplayer"] = isMultiplayer;
  state["gameModes"] = ToString(gameModes);
  state["totalCoinsCollected"] = totalCoinsCollected;
  state["playerLevel"] = playerLevel;
  state["levelXP"] = levelXP;
  state["adStatus"] = adStatus;
  state["activeAchievement"] = activeAchievement ? activeAchievement->gameObject().name() : "";
}

}  // namespace game
