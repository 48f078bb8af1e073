#pragma once
// Turns the player record into file text and back, scrambling it in installed builds.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/WorldValue.hpp"
#include "game/save/PlayerData.hpp"

namespace game {

enum class LoadStatus { Loaded, Missing, Unreadable };

struct LoadOutcome {
  PlayerData data;
  // False when an unreadable file could not be moved aside: writing would destroy it.
  bool fileIsSafeToWrite = true;
};

struct LoadResult {
  LoadStatus status = LoadStatus::Missing;
  PlayerData data;
  std::string error;  // why an unreadable file failed
};

class JsonDataUtility {
 public:
  // The 17-character code word; a build setting.
  static const std::string_view encryptionCodeWord;
  // Whether this build scrambles its file text (installed builds do).
  static const bool installedBuild;
  // Whether file text is scrambled, in the current world; set by SaveManager at its creation, from
  // installedBuild.
  static engine::WorldValue<bool> encryptData;

  // False (with the reason in error) when the file could not be written; the old file is then intact.
  // bytes, when given, is a buffer kept from one save to the next, so a save neither allocates nor
  // touches fresh memory.
  static bool SaveGameData(const PlayerData& playerData, const std::filesystem::path& filePath, std::string* error = nullptr,
                           std::string* bytes = nullptr);
  // Reads the file; a missing one is created with a fresh record, an unreadable one is moved aside first.
  static LoadOutcome LoadGameData(const std::filesystem::path& filePath);
  // Reads without side effects: a missing or unreadable file is reported, not repaired.
  static LoadResult ReadGameData(const std::filesystem::path& filePath);
  static std::u16string EncryptDecryptData(std::u16string_view data);
  // The same scramble over the text it is given, without a copy.
  static void EncryptDecryptInPlace(std::u16string& data);
  static void DeleteGameDataFile(const std::filesystem::path& filePath);

  // Larger files are not player records (and would be written back whole on every change). A record
  // that would encode larger is not written either, so every save written can be read back.
  static constexpr std::size_t maxFileBytes = std::size_t{8} << 20U;

  static std::string ToJson(const PlayerData& playerData);
  // The same, written over what text held.
  static void WriteJson(const PlayerData& playerData, std::string& text);
  // nullopt with the reason in error when the text is not a player record: not JSON, nested too deep,
  // or not an object. Values a field cannot hold or the game refuses, and repeated keys (the first one
  // counts), are repaired field by field; each repair is a line in repairs, or a logged warning when
  // repairs is null.
  static std::optional<PlayerData> FromJson(std::string_view text, std::string* error = nullptr,
                                            std::vector<std::string>* repairs = nullptr);
  // The bytes written for a record: JSON text, scrambled when encryptData is set.
  static std::string Encode(const PlayerData& playerData);
  // The same, written over what bytes held.
  static void EncodeInto(const PlayerData& playerData, std::string& bytes);
  static std::optional<PlayerData> Decode(std::string_view bytes, std::string* error = nullptr,
                                          std::vector<std::string>* repairs = nullptr);
};

}  // namespace game
