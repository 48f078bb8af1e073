#include "game/save/JsonDataUtility.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <type_traits>
#include <system_error>

#include <fmt/chrono.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/platform/FileIO.hpp"
#include "engine/platform/TextEncoding.hpp"
#include "game/save/PlayerDataRepair.hpp"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view kCodeWord = SWISH_SAVE_CODE_WORD;
static_assert(kCodeWord.size() == 17, "the save code word has 17 characters");

Json ToJson(const SavedAchievements& card) {
  Json j;
  j["desc"] = card.desc;
  j["goalTarget"] = card.goalTarget;
  j["goalType"] = static_cast<std::int32_t>(card.goalType);
  j["gameMode"] = static_cast<std::int32_t>(card.gameMode);
  j["ballName"] = card.ballName;
  j["hazardType"] = static_cast<std::int32_t>(card.hazardType);
  j["rewardValue"] = card.rewardValue;
  j["isUnlocked"] = card.isUnlocked;
  return j;
}

// Numbers are range-checked: a value the field cannot hold makes the file unreadable rather than
// silently wrapping (or turning into a float that would not survive the next save).
template <class T>
T CheckedNumber(const Json& value, const char* key) {
  if constexpr (std::is_floating_point_v<T>) {
    if (!value.is_number()) throw std::runtime_error(std::string(key) + " is not a number");
    const double wide = value.get<double>();
    if (!std::isfinite(wide) || std::fabs(wide) > std::numeric_limits<T>::max()) throw std::runtime_error(std::string(key) + " is out of range");
    return static_cast<T>(wide);
  } else {
    if (value.is_number_unsigned()) {
      const auto raw = value.get<std::uint64_t>();
      if (raw > static_cast<std::uint64_t>(std::numeric_limits<T>::max())) throw std::runtime_error(std::string(key) + " is out of range");
      return static_cast<T>(raw);
    }
    if (!value.is_number_integer()) throw std::runtime_error(std::string(key) + " is not a whole number");
    const auto raw = value.get<std::int64_t>();
    if (raw < std::numeric_limits<T>::min() || raw > std::numeric_limits<T>::max()) throw std::runtime_error(std::string(key) + " is out of range");
    return static_cast<T>(raw);
  }
}

// Reads key into target when present; a present key of the wrong type throws (the file is not a record).
template <class T>
void Read(const Json& object, const char* key, T& target) {
  const auto it = object.find(key);
  if (it == object.end()) return;
  if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
    target = CheckedNumber<T>(*it, key);
  } else {
    target = it->template get<T>();
  }
}

// Text that holds none may appear as null in hand-edited files.
void Read(const Json& object, const char* key, std::string& target) {
  const auto it = object.find(key);
  if (it == object.end()) return;
  target = it->is_null() ? std::string() : it->get<std::string>();
}

template <class E>
void ReadEnum(const Json& object, const char* key, E& target) {
  std::int32_t raw = static_cast<std::int32_t>(target);
  Read(object, key, raw);
  target = static_cast<E>(raw);
}

SavedAchievements CardFromJson(const Json& j) {
  SavedAchievements card;
  Read(j, "desc", card.desc);
  Read(j, "goalTarget", card.goalTarget);
  ReadEnum(j, "goalType", card.goalType);
  ReadEnum(j, "gameMode", card.gameMode);
  Read(j, "ballName", card.ballName);
  ReadEnum(j, "hazardType", card.hazardType);
  Read(j, "rewardValue", card.rewardValue);
  Read(j, "isUnlocked", card.isUnlocked);
  return card;
}

// Parses JSON keeping the first of repeated keys in an object, and names each one dropped.
Json ParseKeepingFirstKeys(std::string_view text, std::vector<std::string>& repairs) {
  std::vector<std::vector<std::string>> keysByDepth;
  const auto callback = [&](int depth, Json::parse_event_t event, Json& parsed) {
    const auto level = static_cast<std::size_t>(depth);
    if (event == Json::parse_event_t::object_start) {
      // The keys of this object are reported one level deeper.
      if (keysByDepth.size() <= level + 1) keysByDepth.resize(level + 2);
      keysByDepth[level + 1].clear();
    } else if (event == Json::parse_event_t::key) {
      if (keysByDepth.size() <= level) keysByDepth.resize(level + 1);
      auto& seen = keysByDepth[level];
      const auto& key = parsed.get_ref<const std::string&>();
      if (std::find(seen.begin(), seen.end(), key) != seen.end()) {
        repairs.push_back(fmt::format("the key \"{}\" appears more than once; the first one is kept", key));
        return false;
      }
      seen.push_back(key);
    }
    return true;
  };
  return Json::parse(text, callback);
}

std::string NowStamp() {
  return fmt::format("{:%Y%m%d-%H%M%S}", std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
}

}  // namespace

const std::string_view JsonDataUtility::encryptionCodeWord = kCodeWord;
const bool JsonDataUtility::installedBuild = SWISH_SCRAMBLE_SAVE != 0;
bool JsonDataUtility::encryptData = false;

std::string JsonDataUtility::ToJson(const PlayerData& d) {
  Json j;
  j["userID"] = d.userID;
  j["playerLevelXP"] = Json{{"x", d.playerLevelXP.x}, {"y", d.playerLevelXP.y}};
  j["totalCoinsCollected"] = d.totalCoinsCollected;
  j["hasCustomSettings"] = d.hasCustomSettings;
  j["isAudioOn"] = d.isAudioOn;
  j["isVibrationOn"] = d.isVibrationOn;
  j["isInputNormal"] = d.isInputNormal;
  j["activeBall"] = d.activeBall;
  j["activeBackboard"] = d.activeBackboard;
  j["purchasedBalls"] = d.purchasedBalls;
  j["purchasedBackboards"] = d.purchasedBackboards;
  j["bestScores"] = Json{{"challengeMode", d.bestScores.challengeMode}, {"timeTrail", d.bestScores.timeTrail}};
  j["savedAchievements"] = Json::array();
  for (const auto& card : d.savedAchievements) j["savedAchievements"].push_back(game::ToJson(card));
  j["timeSinceLastAchievement"] = d.timeSinceLastAchievement;
  j["isTutorialComplete"] = d.isTutorialComplete;
  j["isGameReviewed"] = d.isGameReviewed;
  j["isAdConsentShown"] = d.isAdConsentShown;
  return j.dump(4, ' ', false, Json::error_handler_t::replace);
}

std::optional<PlayerData> JsonDataUtility::FromJson(std::string_view text, std::string* error, std::vector<std::string>* repairs) {
  std::vector<std::string> repaired;
  try {
    const Json j = ParseKeepingFirstKeys(text, repaired);
    if (!j.is_object()) throw std::runtime_error("the top level is not an object");
    PlayerData d;
    Read(j, "userID", d.userID);
    if (const auto it = j.find("playerLevelXP"); it != j.end()) {
      if (!it->is_object()) throw std::runtime_error("playerLevelXP is not an object");
      Read(*it, "x", d.playerLevelXP.x);
      Read(*it, "y", d.playerLevelXP.y);
    }
    Read(j, "totalCoinsCollected", d.totalCoinsCollected);
    Read(j, "hasCustomSettings", d.hasCustomSettings);
    Read(j, "isAudioOn", d.isAudioOn);
    Read(j, "isVibrationOn", d.isVibrationOn);
    Read(j, "isInputNormal", d.isInputNormal);
    Read(j, "activeBall", d.activeBall);
    Read(j, "activeBackboard", d.activeBackboard);
    Read(j, "purchasedBalls", d.purchasedBalls);
    Read(j, "purchasedBackboards", d.purchasedBackboards);
    if (const auto it = j.find("bestScores"); it != j.end()) {
      if (!it->is_object()) throw std::runtime_error("bestScores is not an object");
      Read(*it, "challengeMode", d.bestScores.challengeMode);
      Read(*it, "timeTrail", d.bestScores.timeTrail);
    }
    if (const auto it = j.find("savedAchievements"); it != j.end()) {
      for (const auto& card : it->get_ref<const Json::array_t&>()) {
        if (!card.is_object()) throw std::runtime_error("a saved card is not an object");
        d.savedAchievements.push_back(CardFromJson(card));
      }
    }
    Read(j, "timeSinceLastAchievement", d.timeSinceLastAchievement);
    Read(j, "isTutorialComplete", d.isTutorialComplete);
    Read(j, "isGameReviewed", d.isGameReviewed);
    Read(j, "isAdConsentShown", d.isAdConsentShown);
    for (auto& line : RepairRefusedValues(d)) repaired.push_back(std::move(line));
    if (repairs != nullptr) {
      *repairs = std::move(repaired);
    } else {
      for (const auto& line : repaired) engine::log::Warn("The save file is repaired: {}", line);
    }
    return d;
  } catch (const std::exception& failure) {
    if (error != nullptr) *error = failure.what();
    return std::nullopt;
  }
}

std::u16string JsonDataUtility::EncryptDecryptData(std::u16string_view data) {
  std::u16string out(data);
  for (std::size_t i = 0; i < out.size(); ++i) {
    out[i] = static_cast<char16_t>(out[i] ^ static_cast<char16_t>(encryptionCodeWord[i % encryptionCodeWord.size()]));
  }
  return out;
}

std::string JsonDataUtility::Encode(const PlayerData& playerData) {
  std::string text = ToJson(playerData);
  if (!encryptData) return text;
  // Characters, not bytes, are scrambled: a name with non-ASCII letters must come back whole.
  return engine::platform::Utf16ToUtf8(EncryptDecryptData(engine::platform::Utf8ToUtf16(text)));
}

std::optional<PlayerData> JsonDataUtility::Decode(std::string_view bytes, std::string* error, std::vector<std::string>* repairs) {
  if (!encryptData) return FromJson(bytes, error, repairs);
  return FromJson(engine::platform::Utf16ToUtf8(EncryptDecryptData(engine::platform::Utf8ToUtf16(bytes))), error, repairs);
}

bool JsonDataUtility::SaveGameData(const PlayerData& playerData, const std::filesystem::path& filePath, std::string* error) {
  const auto result = engine::platform::WriteFileAtomically(filePath, Encode(playerData));
  if (!result.ok && error != nullptr) *error = result.error;
  return result.ok;
}

LoadResult JsonDataUtility::ReadGameData(const std::filesystem::path& filePath) {
  std::error_code ignored;
  if (!std::filesystem::exists(filePath, ignored)) return {LoadStatus::Missing, {}, {}};
  std::string error;
  const auto bytes = engine::platform::ReadWholeFile(filePath, &error, maxFileBytes);
  if (!bytes) return {LoadStatus::Unreadable, {}, error};
  auto data = Decode(*bytes, &error);
  if (!data) return {LoadStatus::Unreadable, {}, error};
  return {LoadStatus::Loaded, std::move(*data), {}};
}

LoadOutcome JsonDataUtility::LoadGameData(const std::filesystem::path& filePath) {
  // A run killed mid-save leaves its temporary file; an hour-old one belongs to no save in progress.
  if (const int removed = engine::platform::RemoveStaleTemporaries(filePath, std::chrono::hours(1)); removed > 0) {
    engine::log::Info("Removed {} temporary save files left by an earlier run", removed);
  }
  LoadResult read = ReadGameData(filePath);
  if (read.status == LoadStatus::Loaded) return {std::move(read.data), true};

  if (read.status == LoadStatus::Missing) {
    engine::log::Warn("Save file doesnt exist, So creating an empty file");
  } else {
    std::string moveError;
    const auto kept = engine::platform::MoveAside(filePath, NowStamp(), &moveError);
    if (!kept) {
      engine::log::Error("The save file {} cannot be read ({}) nor moved aside ({}); this run keeps progress in memory only, so the file is not overwritten",
                         filePath.string(), read.error, moveError);
      return {PlayerData{}, false};
    }
    engine::log::Error("The save file {} cannot be read ({}); it is kept as {} and the game starts with a fresh record", filePath.string(), read.error,
                       kept->string());
  }
  PlayerData fresh;
  std::string writeError;
  if (!SaveGameData(fresh, filePath, &writeError)) engine::log::Error("Cannot save the player data: {}", writeError);
  return {fresh, true};
}

void JsonDataUtility::DeleteGameDataFile(const std::filesystem::path& filePath) {
  std::error_code error;
  if (!std::filesystem::remove(filePath, error) && error) engine::log::Error("Cannot delete {}: {}", filePath.string(), error.message());
}

}  // namespace game
