#pragma once
// Holds the live player record and writes the whole file at every change; beside it, the settings
// file of its own (motion, colours, text size).
#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Component.hpp"
#include "game/save/AccessSettings.hpp"
#include "game/save/PlayerData.hpp"

namespace game {

// A value for SaveNewGameData; the key decides which alternative it must hold.
using SaveValue = std::variant<std::string, glm::vec2, std::int32_t, std::int64_t, bool, BestScores, std::vector<SavedAchievements>>;

class SaveManager : public engine::Component {
 public:
  static engine::WorldInstance<SaveManager> instance;

  static constexpr const char* kFileName = "/Swishvale_PlayerData.json";

  PlayerData playerData;
  std::filesystem::path filePath;
  AccessSettings accessSettings;
  std::filesystem::path settingsPath;

  void LoadGameData();
  void SaveNewGameData(const std::string& key, const SaveValue& value);
  void SaveJson();
  void DeleteJson();
  // Writes accessSettings to its file.
  void SaveAccessSettings();
  // The player asked for less motion: no shake or zoom pulse, gentler confetti and banners.
  [[nodiscard]] static bool IsMotionReduced() { return instance != nullptr && instance->accessSettings.reducedMotion; }

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  bool fileIsSafeToWrite_ = true;
  std::string saveBytes_;  // the last save's bytes, its memory kept for the next
};

}  // namespace game
