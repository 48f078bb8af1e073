#include "game/save/JsonDataUtility.hpp"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <system_error>

#include <fmt/chrono.h>
#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/platform/FileIO.hpp"
#include "engine/platform/TextEncoding.hpp"
#include "game/save/PlayerDataReader.hpp"
#include "game/save/PlayerDataRepair.hpp"
#include "netcode/codec/JsonNesting.hpp"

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
  // Without indents: any reader takes the same keys in the same order, and the save is a third the size.
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<PlayerData> JsonDataUtility::FromJson(std::string_view text, std::string* error, std::vector<std::string>* repairs) {
  std::vector<std::string> repaired;
  try {
    if (!netcode::JsonNestsWithin(text)) {
      throw std::runtime_error(fmt::format("the text nests deeper than {} levels", netcode::kMaxJsonDepth));
    }
    const Json j = ParseKeepingFirstKeys(text, repaired);
    if (!j.is_object()) throw std::runtime_error("the top level is not an object");
    PlayerData d = ReadPlayerData(j, repaired);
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

void JsonDataUtility::EncryptDecryptInPlace(std::u16string& data) {
  const std::size_t wordSize = encryptionCodeWord.size();
  for (std::size_t i = 0, k = 0; i < data.size(); ++i, k = k + 1 == wordSize ? 0 : k + 1) {
    data[i] = static_cast<char16_t>(data[i] ^ static_cast<char16_t>(encryptionCodeWord[k]));
  }
}

std::u16string JsonDataUtility::EncryptDecryptData(std::u16string_view data) {
  std::u16string out(data);
  EncryptDecryptInPlace(out);
  return out;
}

std::string JsonDataUtility::Encode(const PlayerData& playerData) {
  std::string text = ToJson(playerData);
  if (!encryptData) return text;
  // Characters, not bytes, are scrambled: a name with non-ASCII letters must come back whole.
  std::u16string units = engine::platform::Utf8ToUtf16(text);
  EncryptDecryptInPlace(units);
  return engine::platform::Utf16ToUtf8(units);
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
