#pragma once
// The settings that let everyone play (motion, colours, text size) and the name last played under,
// kept in a file of their own beside the player record, whose keys stay as they are. Plain JSON,
// never scrambled: a player or a helper may set them by hand before the game starts.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The theme's palettes: the game's own, one that keeps every pair of states apart for red-green and
// blue-yellow colour blindness, and one of the strongest contrasts.
enum class ColourPalette { Standard, ColourSafe, HighContrast };

struct AccessSettings {
  static constexpr const char* kFileName = "Swishvale_Settings.json";
  static constexpr std::int32_t kTextSizes[] = {100, 125, 150};

  bool reducedMotion = false;  // no shake or zoom pulse, gentler confetti and banners
  ColourPalette palette = ColourPalette::Standard;
  std::int32_t textSize = 100;  // percent, one of kTextSizes
  std::string playerName;       // typed in the lobby; empty until a name has been played under

  // The file's text; a value the file got wrong reads as its default (and is logged).
  [[nodiscard]] std::string ToJson() const;
  [[nodiscard]] static AccessSettings FromJson(std::string_view text);

  // A missing file gives the defaults; an unreadable one too, logged.
  [[nodiscard]] static AccessSettings Read(const std::filesystem::path& path);
  // False, with the reason in error, when the file could not be written; the old file is then intact.
  bool Write(const std::filesystem::path& path, std::string* error = nullptr) const;

  bool operator==(const AccessSettings&) const = default;
};

// "standard", "colourSafe", "highContrast".
[[nodiscard]] std::string_view PaletteName(ColourPalette palette);
[[nodiscard]] std::optional<ColourPalette> PaletteFromName(std::string_view name);

}  // namespace game
