/*
 * Holds the game's running state, announces its changes through static broadcasts and saves coins
 * and progress through the save manager. Start restores the saved values, so the save manager must
 * exist by then. The level methods set isGameOver before raising anything, so subscribers already
 * read the new state. Experience runs from LevelXP through the level-up rule to the save, with
 * broadcasts raised on the way.
 */
#include "game/core/GameManager.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/save/SaveManager.hpp"

namespace game {

GameManager* GameManager::instance = nullptr;
engine::Broadcast<> GameManager::LevelStartedBroadcast;
engine::Broadcast<> GameManager::LevelEndedBroadcast;
engine::Broadcast<> GameManager::LevelContinuedBroadcast;
engine::Broadcast<std::int32_t> GameManager::CoinCollectedBroadcast;
engine::Broadcast<bool> GameManager::NetworkModeToggledBroadcast;
engine::Broadcast<bool> GameManager::BallInputToggledBroadcast;
engine::Broadcast<> GameManager::LevelXPChangedBroadcast;
engine::Broadcast<std::int32_t> GameManager::PlayerLevelUpBroadcast;

void GameManager::Awake() {
  isGameOver = true;
  world().DontDestroyOnLoad(gameObject());
  // A second instance, such as one placed in a later scene, destroys itself and leaves the first
  // in charge.
  if (instance != nullptr && instance != this) {
    world().Destroy(gameObject());
    return;
  }
  instance = this;
}

void GameManager::OnDestroy() {
  // The comparison keeps a destroyed duplicate from clearing the pointer to the surviving
  // instance.
  if (instance == this) instance = nullptr;
}

void GameManager::Start() {
  world().time().targetFrameRate = 60;
  const PlayerData& saved = SaveManager::instance->playerData;
  totalCoinsCollected = saved.totalCoinsCollected;
  // Levels start at 1, so a saved level of 0 means no progress has been stored yet; the starting
  // pair is then saved at once.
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

// Takes the new total, not an amount to add; subscribers hear it before it is saved.
void GameManager::TotalCoinsCollected(std::int32_t value) {
  totalCoinsCollected = value;
  CoinCollectedBroadcast.Raise(value);
  SaveManager::instance->SaveNewGameData("TotalCoinsCollected", value);
}

void GameManager::LevelXP(std::int32_t value) {
  levelXP = value;
  SetPlayerLevel();
}

void GameManager::SetPlayerLevel() {
  // Raised before the rule below, so subscribers see the new experience but still the old level.
  LevelXPChangedBroadcast.Raise();
  // At level 2, setting the experience to 5 gives level 3 with experience 1, and the pair (3, 1)
  // is saved. One call raises the level by one at the most, and experience restarts at 1, so the
  // next level is four points away.
  if (levelXP % 5 == 0) {
    playerLevel += 1;
    levelXP = 1;
    PlayerLevelUpBroadcast.Raise(playerLevel);
  }
  SavePlayerLevelXP();
}

void GameManager::UpdateAdStatus(const std::string& message) {
  adStatus = message;
  engine::log::Info("{}", message);
}

void GameManager::SavePlayerLevelXP() {
  // Level goes in x and experience in y, the order in which Start reads them back.
  SaveManager::instance->SaveNewGameData("PlayerLevelXP", glm::vec2(static_cast<float>(playerLevel), static_cast<float>(levelXP)));
}

void GameManager::IsMultiplayer(bool value) {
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
  // The reference may be empty, as in a free game; the name is then written as an empty string.
  state["activeAchievement"] = activeAchievement ? activeAchievement->gameObject().name() : "";
}

}  // namespace game
