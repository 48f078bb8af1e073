#pragma once
// Opens an address in the system's browser (SDL_OpenURL). Headless, nothing is opened and the address
// is logged instead. Only http and https addresses are opened.

#include <string>

namespace sdk::services {

class UrlOpener {
 public:
  explicit UrlOpener(bool headless) : headless_(headless) {}
  bool Open(const std::string& url);
  const std::string& LastOpened() const { return lastOpened_; }

 private:
  bool headless_;
  std::string lastOpened_;
};

}  // namespace sdk::services
