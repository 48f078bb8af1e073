#pragma once
// The UI's fonts, read on first use from the font folder: an installed game's own, else the build's
// bundled copies, or another folder through SWISH_FONT_DIR or SetDirectory. A face that cannot be read is reported
// once and its text is left out.
#include <filesystem>
#include <memory>

#include "engine/core/System.hpp"
#include "engine/ui/FontFace.hpp"

namespace engine {

class World;

class FontLibrary final : public System {
 public:
  static constexpr const char* kBoldFile = "DejaVuSans-Bold.ttf";
  static constexpr const char* kRegularFile = "DejaVuSans.ttf";

  FontLibrary();
  // The world's library, added on first use.
  static FontLibrary& For(World& world);
  // SWISH_FONT_DIR when set, else PREFIX/share/swishvale/fonts beside an installed game, else the build's.
  [[nodiscard]] static std::filesystem::path DefaultDirectory();

  // Forgets faces already read, so the next use reads from the new folder.
  void SetDirectory(std::filesystem::path directory);
  [[nodiscard]] const std::filesystem::path& directory() const { return directory_; }

  // Falls back to the other weight when one is missing; none when neither can be read.
  [[nodiscard]] const FontFace* Face(bool bold);

 private:
  struct Slot {
    std::unique_ptr<FontFace> face;
    bool tried = false;
  };
  const FontFace* Read(Slot& slot, const char* file);

  std::filesystem::path directory_;
  Slot bold_;
  Slot regular_;
};

}  // namespace engine
