#pragma once
// The saved record's fields, named once: each with its key in the file and, for the player record, the
// key SaveManager::SaveNewGameData takes. The file's writer, its reader and SaveManager's key table all
// walk these lists, in this order, which is the file's key order: a new field goes here, and only here.
#include <tuple>

#include "game/save/PlayerData.hpp"

namespace game {

template <class Record, class T>
struct RecordField {
  using Type = T;
  const char* key;  // in the file
  T Record::*member;
  const char* saveKey = nullptr;  // what SaveNewGameData calls it; a list of names there takes one more name
};

inline constexpr auto kPlayerDataFields = std::make_tuple(
    RecordField<PlayerData, std::string>{"userID", &PlayerData::userID, "UserID"},
    RecordField<PlayerData, glm::vec2>{"playerLevelXP", &PlayerData::playerLevelXP, "PlayerLevelXP"},
    RecordField<PlayerData, std::int32_t>{"totalCoinsCollected", &PlayerData::totalCoinsCollected, "TotalCoinsCollected"},
    RecordField<PlayerData, bool>{"hasCustomSettings", &PlayerData::hasCustomSettings, "HasCustomSettings"},
    RecordField<PlayerData, bool>{"isAudioOn", &PlayerData::isAudioOn, "IsAudioOn"},
    RecordField<PlayerData, bool>{"isVibrationOn", &PlayerData::isVibrationOn, "IsVibrationOn"},
    RecordField<PlayerData, bool>{"isInputNormal", &PlayerData::isInputNormal, "IsInputNormal"},
    RecordField<PlayerData, std::string>{"activeBall", &PlayerData::activeBall, "ActiveBall"},
    RecordField<PlayerData, std::string>{"activeBackboard", &PlayerData::activeBackboard, "ActiveBackboard"},
    RecordField<PlayerData, std::vector<std::string>>{"purchasedBalls", &PlayerData::purchasedBalls, "BallPurchased"},
    RecordField<PlayerData, std::vector<std::string>>{"purchasedBackboards", &PlayerData::purchasedBackboards, "BackboardPurchased"},
    RecordField<PlayerData, BestScores>{"bestScores", &PlayerData::bestScores, "NewBestScore"},
    RecordField<PlayerData, std::vector<SavedAchievements>>{"savedAchievements", &PlayerData::savedAchievements, "SavedAchievements"},
    RecordField<PlayerData, std::int64_t>{"timeSinceLastAchievement", &PlayerData::timeSinceLastAchievement, "TimeSinceLastAchievement"},
    RecordField<PlayerData, bool>{"isTutorialComplete", &PlayerData::isTutorialComplete, "TutorialComplete"},
    RecordField<PlayerData, bool>{"isGameReviewed", &PlayerData::isGameReviewed, "IsGameReviewed"},
    RecordField<PlayerData, bool>{"isAdConsentShown", &PlayerData::isAdConsentShown, "IsAdConsentShown"});

inline constexpr auto kBestScoresFields = std::make_tuple(
    RecordField<BestScores, std::int32_t>{"challengeMode", &BestScores::challengeMode},
    RecordField<BestScores, std::int32_t>{"timeTrail", &BestScores::timeTrail});

inline constexpr auto kSavedAchievementsFields = std::make_tuple(
    RecordField<SavedAchievements, std::string>{"desc", &SavedAchievements::desc},
    RecordField<SavedAchievements, std::int32_t>{"goalTarget", &SavedAchievements::goalTarget},
    RecordField<SavedAchievements, GoalType>{"goalType", &SavedAchievements::goalType},
    RecordField<SavedAchievements, GameModes>{"gameMode", &SavedAchievements::gameMode},
    RecordField<SavedAchievements, std::string>{"ballName", &SavedAchievements::ballName},
    RecordField<SavedAchievements, HazardTypes>{"hazardType", &SavedAchievements::hazardType},
    RecordField<SavedAchievements, std::int32_t>{"rewardValue", &SavedAchievements::rewardValue},
    RecordField<SavedAchievements, bool>{"isUnlocked", &SavedAchievements::isUnlocked});

// Calls visit with every field of a list, in order.
template <class Fields, class Visit>
constexpr void ForEachField(const Fields& fields, Visit&& visit) {
  std::apply([&visit](const auto&... field) { (visit(field), ...); }, fields);
}

}  // namespace game
