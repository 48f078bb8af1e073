/*
 * Picks a font folder at construction and loads each weight from it the first time it is needed.
 * Face asks Read for the wanted slot and turns to the other weight only when that gives null. Both
 * slots keep their outcome, good or bad, until SetDirectory empties them, which also destroys the
 * faces that Face has handed out as plain pointers.
 */
#include "engine/ui/FontLibrary.hpp"

#include <cstdlib>

#include "engine/core/World.hpp"

namespace engine {

FontLibrary::FontLibrary() : directory_(DefaultDirectory()) {}

FontLibrary& FontLibrary::For(World& world) {
  if (auto* library = world.FindSystem<FontLibrary>()) return *library;
  return world.AddSystem<FontLibrary>();
}

std::filesystem::path FontLibrary::DefaultDirectory() {
  if (const char* overridden = std::getenv("SWISH_FONT_DIR"); overridden != nullptr && *overridden != '\0') return overridden;
  // An installed game finds its fonts beside itself (PREFIX/bin and PREFIX/share/swishvale/fonts),
  // wherever the prefix is.
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  if (!error) {
    const std::filesystem::path installed = executable.parent_path().parent_path() / "share" / "swishvale" / "fonts";
    // The bold file alone decides: a folder holding only the regular one is passed over.
    if (std::filesystem::exists(installed / kBoldFile, error)) return installed;
  }
  return SWISH_FONT_DIR;
}

void FontLibrary::SetDirectory(std::filesystem::path directory) {
  directory_ = std::move(directory);
  bold_ = {};
  regular_ = {};
}

const FontFace* FontLibrary::Face(bool bold) {
  const FontFace* wanted = bold ? Read(bold_, kBoldFile) : Read(regular_, kRegularFile);
  if (wanted != nullptr) return wanted;
  return bold ? Read(regular_, kRegularFile) : Read(bold_, kBoldFile);
}

const FontFace* FontLibrary::Read(Slot& slot, const char* file) {
  if (!slot.tried) {
    // Set before loading, so a failed load counts too and is not repeated on every call.
    slot.tried = true;
    slot.face = FontFace::Load(directory_ / file);
  }
  return slot.face.get();
}

}  // namespace engine
