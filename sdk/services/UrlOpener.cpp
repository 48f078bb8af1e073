#include "sdk/services/UrlOpener.hpp"

#include <SDL.h>

#include "engine/core/Log.hpp"

namespace sdk::services {

bool UrlOpener::Open(const std::string& url) {
  // Addresses come from build settings and the update manifest: never hand the system a file or a
  // program to open.
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    engine::log::Warn("not opening \"{}\": only http and https addresses are opened", url);
    return false;
  }
  lastOpened_ = url;
  if (headless_) {
    engine::log::Info("open URL {}", url);
    return true;
  }
  if (SDL_OpenURL(url.c_str()) != 0) {
    engine::log::Warn("cannot open {}: {}", url, SDL_GetError());
    return false;
  }
  return true;
}

}  // namespace sdk::services
