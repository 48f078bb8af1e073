#pragma once
// Keeps the saved challenge cards in deck order: its list is the save record's own list, and every
// change is written to the player data file under "SavedAchievements".
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "game/save/PlayerData.hpp"

namespace game {

class AchievementSaveLoad : public engine::Component {
 public:
  static constexpr const char* kSaveKey = "SavedAchievements";

  // The save manager's record list itself, not a copy; empty while there is no save manager.
  std::vector<SavedAchievements>* savedAchievements = nullptr;

  // Points the list at the save record again (the deck does so at its first frame).
  void UseSavedList();
  void SaveNewAchievement(const std::string& desc, std::int32_t goalTarget, GoalType goalType, GameModes gameMode, const std::string& ballName,
                          HazardTypes hazardType, std::int32_t reward, bool isUnlocked);
  void ModifySavedAchievement(std::size_t index, const std::string& desc, std::int32_t goalTarget, GoalType goalType, GameModes gameMode,
                              const std::string& ballName, HazardTypes hazardType, std::int32_t reward, bool isUnlocked);
  // None (with an error logged) for an index past the end.
  [[nodiscard]] std::optional<SavedAchievements> LoadAchievement(std::size_t index) const;
  // Takes the record at index out of the list and saves the list.
  void RemoveSavedAchievement(std::size_t index);
  [[nodiscard]] std::size_t Count() const { return savedAchievements != nullptr ? savedAchievements->size() : 0; }

 protected:
  void Awake() override;

 private:
  void Save() const;
};

}  // namespace game
