#pragma once
// The running state of the game and the hub of the level lifecycle: mode, level running or paused,
// single or two players, coins, experience and level. Long-lived; one instance.
#include <cstdint>
#include <string>

#include "engine/core/Broadcast.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "game/base/GameTypes.hpp"
#include "game/core/AchievementTerms.hpp"

namespace game {

class GameManager : public engine::Component {
 public:
  static GameManager* instance;

  static engine::Broadcast<> LevelStartedBroadcast;
  static engine::Broadcast<> LevelEndedBroadcast;
  static engine::Broadcast<> LevelContinuedBroadcast;
  static engine::Broadcast<std::int32_t> CoinCollectedBroadcast;
  static engine::Broadcast<bool> NetworkModeToggledBroadcast;
  // The ball in play takes taps only while a level runs: raised with true just before
  // LevelStartedBroadcast and LevelContinuedBroadcast, with false just after LevelEndedBroadcast.
  static engine::Broadcast<bool> BallInputToggledBroadcast;
  // The level-up rule's moments, for the ads and analytics that sit above the game's core: raised on
  // every change of experience (an interstitial not ready is loaded for next time) and on a level-up
  // with the new level (a loaded interstitial shows; the new level is reported).
  static engine::Broadcast<> LevelXPChangedBroadcast;
  static engine::Broadcast<std::int32_t> PlayerLevelUpBroadcast;

  bool isMultiplayer = false;
  bool isGameOver = true;
  bool isGamePaused = false;
  GameModes gameModes = GameModes::Challenge;
  std::int32_t totalCoinsCollected = 0;
  std::int32_t playerLevel = 1;
  std::int32_t levelXP = 1;
  std::string adStatus;
  // The challenge card whose level is being played; empty in a free game.
  engine::Ref<AchievementTerms> activeAchievement;

  void LevelStarted();
  void LevelEnded();
  void LevelContinued();

  [[nodiscard]] std::int32_t TotalCoinsCollected() const { return totalCoinsCollected; }
  void TotalCoinsCollected(std::int32_t value);
  [[nodiscard]] std::int32_t LevelXP() const { return levelXP; }
  // Stores the experience and applies the level-up rule.
  void LevelXP(std::int32_t value);
  // Every fifth point of experience raises the level, shows a loaded interstitial and reports the
  // new level; an interstitial that is missing or not ready is loaded for next time. Saves the pair.
  void SetPlayerLevel();
  // The ads manager's status text, kept and logged.
  void UpdateAdStatus(const std::string& message);
  [[nodiscard]] std::int32_t PlayerLevel() const { return playerLevel; }
  void SavePlayerLevelXP();
  [[nodiscard]] bool IsMultiplayer() const { return isMultiplayer; }
  void IsMultiplayer(bool value);

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace game
