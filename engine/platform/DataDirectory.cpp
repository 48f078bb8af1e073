/*
 * Takes the override or else SDL's per-user folder, creates it, and returns it absolute so that a
 * later change of working directory cannot redirect it.
 */
#include "engine/platform/DataDirectory.hpp"

#include <memory>
#include <system_error>

#include <SDL.h>

namespace engine::platform {

std::optional<std::filesystem::path> ResolveDataDirectory(const std::optional<std::filesystem::path>& overridePath) {
  std::filesystem::path folder;
  if (overridePath) {
    folder = *overridePath;
  } else {
    // SDL_GetPrefPath needs no SDL_Init and honours XDG_DATA_HOME.
    const std::unique_ptr<char, void (*)(void*)> pref(SDL_GetPrefPath("", "swishvale"), SDL_free);
    if (!pref) return std::nullopt;
    folder = pref.get();
  }
  std::error_code error;
  // Its false result also means the folder already existed, so the error code decides instead.
  std::filesystem::create_directories(folder, error);
  if (error || !std::filesystem::is_directory(folder)) return std::nullopt;
  return std::filesystem::absolute(folder, error);
}

}  // namespace engine::platform
