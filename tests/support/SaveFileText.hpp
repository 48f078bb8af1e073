#pragma once
// The player's save file as the JSON text the game writes, in every build: an installed build
// scrambles the file, so a test reads and writes it through the game's own scrambling.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/platform/FileIO.hpp"
#include "engine/platform/TextEncoding.hpp"
#include "game/save/JsonDataUtility.hpp"

namespace testsupport {

// The file's JSON text; empty when there is no file.
inline std::string ReadSaveText(const std::filesystem::path& file) {
  const std::string bytes = engine::platform::ReadWholeFile(file).value_or("");
  if (!game::JsonDataUtility::installedBuild) return bytes;
  return engine::platform::Utf16ToUtf8(game::JsonDataUtility::EncryptDecryptData(engine::platform::Utf8ToUtf16(bytes)));
}

// Writes the JSON text as this build's game would find it.
inline void WriteSaveText(const std::filesystem::path& file, std::string_view json) {
  std::ofstream out(file, std::ios::binary);
  if (!game::JsonDataUtility::installedBuild) {
    out << json;
    return;
  }
  out << engine::platform::Utf16ToUtf8(game::JsonDataUtility::EncryptDecryptData(engine::platform::Utf8ToUtf16(json)));
}

}  // namespace testsupport
