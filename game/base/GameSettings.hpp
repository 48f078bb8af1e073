#pragma once
// What the program was started with, for the components that need it (the save folder, the relay and
// services addresses, the version).
#include <filesystem>
#include <string>

#include "engine/core/System.hpp"

namespace game {

class GameSettings final : public engine::System {
 public:
  std::filesystem::path dataDirectory = ".";
  std::string relayAddress = "127.0.0.1:7778";
  std::string servicesAddress = "127.0.0.1:7780";  // the services server's HTTP API
  std::string gameVersion;                          // the installed version, for the update check
  bool headless = true;
  // "KEY=VALUE,..." for the house-ad provider, over its settings file.
  std::string adsSettings;
  // False: the analytics SDK reports its dependencies unavailable.
  bool analyticsEnabled = true;
};

}  // namespace game
