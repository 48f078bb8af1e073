/*
 * Converts the settings to JSON text and back, and loads and stores that text as a file. Read
 * hands the text to FromJson, which starts from the defaults and replaces a field only when its
 * value passes the checks, so one bad entry leaves the others in force. Write stores what ToJson
 * produces.
 */
#include "game/save/AccessSettings.hpp"

#include <algorithm>
#include <array>

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/platform/FileIO.hpp"

namespace game {
namespace {

using Json = nlohmann::ordered_json;

struct PaletteEntry {
  ColourPalette palette;
  std::string_view name;
};

// Both lookups search this table, so a palette without a row would be written as "standard" and
// its choice lost on the next read.
constexpr std::array<PaletteEntry, 3> kPalettes{{
    {ColourPalette::Standard, "standard"},
    {ColourPalette::ColourSafe, "colourSafe"},
    {ColourPalette::HighContrast, "highContrast"},
}};

// Takes 64 bits so that the number is checked before it is narrowed: 4294967396 would become 100
// in 32 bits and pass. Only exact sizes match; 110 is refused, not rounded.
bool IsTextSize(std::int64_t size) {
  return std::find(std::begin(AccessSettings::kTextSizes), std::end(AccessSettings::kTextSizes), size) != std::end(AccessSettings::kTextSizes);
}

}  // namespace

std::string_view PaletteName(ColourPalette palette) {
  for (const PaletteEntry& entry : kPalettes) {
    if (entry.palette == palette) return entry.name;
  }
  return "standard";
}

std::optional<ColourPalette> PaletteFromName(std::string_view name) {
  for (const PaletteEntry& entry : kPalettes) {
    if (entry.name == name) return entry.palette;
  }
  return std::nullopt;
}

std::string AccessSettings::ToJson() const {
  return Json{{"reducedMotion", reducedMotion}, {"palette", PaletteName(palette)}, {"textSize", textSize}, {"playerName", playerName}}.dump(2) + "\n";
}

AccessSettings AccessSettings::FromJson(std::string_view text) {
  AccessSettings settings;
  // The false turns exceptions off: malformed text yields a discarded value, which is not an
  // object and so takes the same path as a valid "[]".
  const Json json = Json::parse(text, nullptr, false);
  if (!json.is_object()) {
    engine::log::Warn("Settings file: not a JSON object; the default settings apply");
    return settings;
  }
  // An absent key keeps its default without a warning; only a present but unusable value is
  // logged.
  if (const auto it = json.find("reducedMotion"); it != json.end()) {
    if (it->is_boolean()) {
      settings.reducedMotion = it->get<bool>();
    } else {
      engine::log::Warn("Settings file: reducedMotion must be true or false; it stays off");
    }
  }
  if (const auto it = json.find("palette"); it != json.end()) {
    // The type is tested first because get<std::string> throws on a value that is not a string.
    // Names match exactly, so "Standard" is refused.
    const auto palette = it->is_string() ? PaletteFromName(it->get<std::string>()) : std::nullopt;
    if (palette) {
      settings.palette = *palette;
    } else {
      engine::log::Warn("Settings file: palette must be standard, colourSafe or highContrast; the standard one applies");
    }
  }
  if (const auto it = json.find("textSize"); it != json.end()) {
    // A size written as 125.0 or "125" is not a JSON integer and is refused too.
    if (it->is_number_integer() && IsTextSize(it->get<std::int64_t>())) {
      settings.textSize = it->get<std::int32_t>();
    } else {
      engine::log::Warn("Settings file: textSize must be 100, 125 or 150; it stays 100");
    }
  }
  if (const auto it = json.find("playerName"); it != json.end()) {
    if (it->is_string()) {
      settings.playerName = it->get<std::string>();
    } else {
      engine::log::Warn("Settings file: playerName must be text; no name is remembered");
    }
  }
  return settings;
}

AccessSettings AccessSettings::Read(const std::filesystem::path& path) {
  std::error_code ignored;
  if (!std::filesystem::exists(path, ignored)) return {};
  std::string error;
  const auto text = engine::platform::ReadWholeFile(path, &error);
  if (!text) {
    engine::log::Warn("Settings file {} cannot be read ({}); the default settings apply", path.string(), error);
    return {};
  }
  return FromJson(*text);
}

bool AccessSettings::Write(const std::filesystem::path& path, std::string* error) const {
  const auto result = engine::platform::WriteFileAtomically(path, ToJson());
  if (!result.ok && error != nullptr) *error = result.error;
  return result.ok;
}

}  // namespace game
