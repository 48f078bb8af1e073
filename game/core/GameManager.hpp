#pragma once
// The running state of the game and the hub of the level lifecycle: mode, level running or paused,
// single or two players, coins, experience and level. Long-lived; one instance.
#include <cstdint>
#include <string>

#include "engine/core/WorldBroadcast.hpp"
#include "engine/core/Component.hpp"
#include "game/base/GameTypes.hpp"

namespace game {

class GameManager : public engine::Component {
 public:
  static engine::WorldInstance<GameManager> instance;

  static engine::WorldBroadcast<> LevelStartedBroadcast;
  static engine::WorldBroadcast<> LevelEndedBroadcast;
  static engine::WorldBroadcast<> LevelContinuedBroadcast;
  static engine::WorldBroadcast<std::int32_t> CoinCollectedBroadcast;
  static engine::WorldBroadcast<bool> NetworkModeToggledBroadcast;
  // The ball in play takes taps only while a level runs: raised with true just before
  // LevelStartedBroadcast and LevelContinuedBroadcast, with false just after LevelEndedBroadcast.
  static engine::WorldBroadcast<bool> BallInputToggledBroadcast;

  bool isMultiplayer = false;
  bool isGameOver = true;
  bool isGamePaused = false;
  GameModes gameModes = GameModes::Challenge;
  std::int32_t totalCoinsCollected = 0;
  std::int32_t playerLevel = 1;
  std::int32_t levelXP = 1;
  std::string adStatus;

  void LevelStarted();
  void LevelEnded();
  void LevelContinued();

  [[nodiscard]] std::int32_t TotalCoinsCollected() const { return totalCoinsCollected; }
  void TotalCoinsCollected(std::int32_t value);
  [[nodiscard]] std::int32_t LevelXP() const { return levelXP; }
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
