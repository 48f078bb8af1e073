/*
 * Keeps one PlayerData record in memory and mirrors it to disk. Awake works out both file paths,
 * loads the record and the access settings, and marks the object to survive scene changes. A
 * change arrives as a key and a typed value, Apply writes it into the matching field, and SaveJson
 * then writes the record out. The outcome of the latest load decides whether SaveJson may touch
 * the file at all.
 */
#include "game/save/SaveManager.hpp"

#include <functional>
#include <map>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/base/GameSettings.hpp"
#include "game/save/JsonDataUtility.hpp"
#include "game/save/PlayerDataFields.hpp"

namespace game {
namespace {

// Applies value to the field that key names; false when the key is unknown or the value has the wrong type.
bool Apply(PlayerData& d, const std::string& key, const SaveValue& value) {
  using Action = std::function<bool(PlayerData&, const SaveValue&)>;
  // The using line in the inner lambda derives the field's exact type from the member pointer, so
  // the variant must hold that very alternative. An int32 offered to timeSinceLastAchievement, an
  // int64 field, is refused, not widened.
  auto set = [](auto member) {
    return [member](PlayerData& data, const SaveValue& v) {
      using Field = std::remove_reference_t<decltype(data.*member)>;
      const auto* typed = std::get_if<Field>(&v);
      if (typed == nullptr) return false;
      data.*member = *typed;
      return true;
    };
  };
  auto append = [](auto member) {
    return [member](PlayerData& data, const SaveValue& v) {
      const auto* name = std::get_if<std::string>(&v);
      if (name == nullptr) return false;
      (data.*member).push_back(*name);
      return true;
    };
  };
  // A list of names takes one more name; any other field takes its new value whole.
  static const std::map<std::string, Action, std::less<>> kKeys = [&] {
    std::map<std::string, Action, std::less<>> keys;
    // Built once, on the first call, from the shared field list, so a field added there gets its
    // save key here without further work.
    ForEachField(kPlayerDataFields, [&](const auto& field) {
      using Field = typename std::remove_cvref_t<decltype(field)>::Type;
      if constexpr (std::is_same_v<Field, std::vector<std::string>>) {
        keys.emplace(field.saveKey, append(field.member));
      } else {
        keys.emplace(field.saveKey, set(field.member));
      }
    });
    return keys;
  }();
  const auto it = kKeys.find(key);
  if (it == kKeys.end()) {
    engine::log::Error("Wrong key value");
    return false;
  }
  if (!it->second(d, value)) {
    engine::log::Error("Wrong value type for the save key {}", key);
    return false;
  }
  return true;
}

}  // namespace

engine::WorldInstance<SaveManager> SaveManager::instance;

void SaveManager::Awake() {
  // The first manager to wake keeps the slot, and OnDestroy clears it only for that same manager.
  if (instance == nullptr) instance = this;
  JsonDataUtility::encryptData = JsonDataUtility::installedBuild;
  const auto* settings = world().FindSystem<GameSettings>();
  // kFileName begins with a slash, so it is joined as text. The path operator / would take it as
  // rooted and discard the directory.
  filePath = (settings != nullptr ? settings->dataDirectory.string() : std::string(".")) + kFileName;
  settingsPath = (settings != nullptr ? settings->dataDirectory : std::filesystem::path(".")) / AccessSettings::kFileName;
  LoadGameData();
  accessSettings = AccessSettings::Read(settingsPath);
  world().DontDestroyOnLoad(gameObject());
}

void SaveManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void SaveManager::LoadGameData() {
  LoadOutcome outcome = JsonDataUtility::LoadGameData(filePath);
  playerData = std::move(outcome.data);
  fileIsSafeToWrite_ = outcome.fileIsSafeToWrite;
}

void SaveManager::SaveNewGameData(const std::string& key, const SaveValue& value) {
  Apply(playerData, key, value);
  SaveJson();
}

void SaveManager::SaveJson() {
  // After a load that reported the file as not safe to write, changes live in memory only and the
  // file stays as it was.
  if (!fileIsSafeToWrite_) return;
  std::string error;
  if (!JsonDataUtility::SaveGameData(playerData, filePath, &error, &saveBytes_)) {
    engine::log::Error("Cannot save the player data, progress is kept in memory: {}", error);
  }
}

void SaveManager::SaveAccessSettings() {
  std::string error;
  if (!accessSettings.Write(settingsPath, &error)) engine::log::Error("Cannot save the settings file, the settings hold until the game ends: {}", error);
}

void SaveManager::DeleteJson() {
  JsonDataUtility::DeleteGameDataFile(filePath);
  // Loading again replaces the live record and renews the write permission along with it.
  LoadGameData();
}

void SaveManager::WriteState(nlohmann::ordered_json& state) const {
  state["filePath"] = filePath.string();
  state["encryptData"] = static_cast<bool>(JsonDataUtility::encryptData);
  state["playerData"] = nlohmann::ordered_json::parse(JsonDataUtility::ToJson(playerData));
  state["settingsPath"] = settingsPath.string();
  state["accessSettings"] = nlohmann::ordered_json::parse(accessSettings.ToJson());
}

}  // namespace game
