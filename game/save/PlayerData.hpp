#pragma once
// The one saved record of the player's progress and settings. Field order is the file's key order.
#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "game/base/GameTypes.hpp"

namespace game {

struct BestScores {
  std::int32_t challengeMode = 0;
  std::int32_t timeTrail = 0;
  friend bool operator==(const BestScores&, const BestScores&) = default;
};

struct SavedAchievements {
  std::string desc;
  std::int32_t goalTarget = 0;
  GoalType goalType = GoalType::Normal;
  GameModes gameMode = GameModes::Challenge;
  std::string ballName;
  HazardTypes hazardType = HazardTypes::None;
  std::int32_t rewardValue = 0;
  bool isUnlocked = false;
  friend bool operator==(const SavedAchievements&, const SavedAchievements&) = default;
};

struct PlayerData {
  std::string userID;
  glm::vec2 playerLevelXP{0.0F, 0.0F};  // x = level, y = experience within the level; (0, 0) = never stored
  std::int32_t totalCoinsCollected = 0;
  bool hasCustomSettings = false;
  bool isAudioOn = false;
  bool isVibrationOn = false;
  bool isInputNormal = false;
  std::string activeBall;       // empty: none chosen yet
  std::string activeBackboard;  // empty: none chosen yet
  std::vector<std::string> purchasedBalls;
  std::vector<std::string> purchasedBackboards;
  BestScores bestScores;
  std::vector<SavedAchievements> savedAchievements;
  std::int64_t timeSinceLastAchievement = 0;  // local ticks of 100 ns since 0001-01-01; 0 = never
  bool isTutorialComplete = false;
  bool isGameReviewed = false;
  bool isAdConsentShown = false;
  friend bool operator==(const PlayerData&, const PlayerData&) = default;
};

}  // namespace game
