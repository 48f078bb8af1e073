/*
 * Edits the save record's card list in place through a pointer and writes the whole list back
 * after each change. Awake fetches that pointer from the save manager; the edits and the load
 * check it first, so without a manager nothing is stored and loads come back empty. Cards are
 * identified by their position in the list, so callers must keep their own order in step with it.
 */
#include "game/cards/AchievementSaveLoad.hpp"

#include "engine/core/Log.hpp"
#include "game/save/SaveManager.hpp"

namespace game {

void AchievementSaveLoad::Awake() { UseSavedList(); }

// Holds the address of the list, not of its records, so growing the list does not invalidate the
// pointer; it stays good as long as that save manager lives.
void AchievementSaveLoad::UseSavedList() {
  savedAchievements = SaveManager::instance != nullptr ? &SaveManager::instance->playerData.savedAchievements : nullptr;
  if (savedAchievements == nullptr) engine::log::Error("AchievementSaveLoad: no save manager; cards will not be kept");
}

void AchievementSaveLoad::SaveNewAchievement(const std::string& desc, std::int32_t goalTarget, GoalType goalType, GameModes gameMode,
                                             const std::string& ballName, HazardTypes hazardType, std::int32_t reward, bool isUnlocked) {
  if (savedAchievements == nullptr) return;
  // The values fill the record by position, so their order must match the fields of
  // SavedAchievements.
  savedAchievements->push_back({desc, goalTarget, goalType, gameMode, ballName, hazardType, reward, isUnlocked});
  Save();
}

void AchievementSaveLoad::ModifySavedAchievement(std::size_t index, const std::string& desc, std::int32_t goalTarget, GoalType goalType,
                                                 GameModes gameMode, const std::string& ballName, HazardTypes hazardType, std::int32_t reward,
                                                 bool isUnlocked) {
  if (savedAchievements == nullptr) return;
  if (index >= savedAchievements->size()) {
    engine::log::Error("AchievementSaveLoad: no saved card at {} of {}; nothing changed", index, savedAchievements->size());
    return;
  }
  (*savedAchievements)[index] = {desc, goalTarget, goalType, gameMode, ballName, hazardType, reward, isUnlocked};
  Save();
}

std::optional<SavedAchievements> AchievementSaveLoad::LoadAchievement(std::size_t index) const {
  if (savedAchievements == nullptr || index >= savedAchievements->size()) {
    engine::log::Error("AchievementSaveLoad: no saved card at {} of {}", index, Count());
    return std::nullopt;
  }
  // Hands out a copy: changing it leaves the saved card as it was until ModifySavedAchievement is
  // called.
  return (*savedAchievements)[index];
}

void AchievementSaveLoad::RemoveSavedAchievement(std::size_t index) {
  if (savedAchievements == nullptr) return;
  if (index >= savedAchievements->size()) {
    engine::log::Error("AchievementSaveLoad: no saved card at {} of {}; nothing removed", index, savedAchievements->size());
    return;
  }
  // Later cards move down by one: removing index 1 from A, B, C leaves C at index 1, so an index
  // kept from before is stale.
  savedAchievements->erase(savedAchievements->begin() + static_cast<std::ptrdiff_t>(index));
  Save();
}

void AchievementSaveLoad::Save() const {
  // The value is copied before the record takes it, so saving the record's own list is safe.
  SaveManager::instance->SaveNewGameData(kSaveKey, *savedAchievements);
}

}  // namespace game
