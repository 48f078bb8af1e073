#pragma once
// What the program was started with, for the components that need it (the save folder, the relay and
// services addresses, the version).
#include <filesystem>
#include <functional>
#include <string>

#include "engine/core/System.hpp"
#include "engine/platform/WallClock.hpp"

namespace game {

class GameSettings final : public engine::System {
 public:
  std::filesystem::path dataDirectory = ".";
  std::string relayAddress = "127.0.0.1:7778";
  std::string servicesAddress = "127.0.0.1:7780";  // the services server's HTTP API
  std::string gameVersion;                          // the installed version, for the update check
  bool headless = true;
  // The local wall clock as the game reads it: the platform's, moved by clockOffset (the console's
  // --clock-offset and `clock`), so time away can be tried without waiting. Tests may replace it.
  std::function<engine::platform::Ticks()> wallClock = engine::platform::LocalTicksNow;
  engine::platform::Ticks clockOffset = 0;

  [[nodiscard]] engine::platform::Ticks LocalNow() const { return wallClock() + clockOffset; }
  // "KEY=VALUE,..." for the house-ad provider, over its settings file.
  std::string adsSettings;
  // False: the analytics SDK reports its dependencies unavailable.
  bool analyticsEnabled = true;
  // The labels that tell a developer what the services and ads are doing ("Ad Status: ...", the
  // sign-in line) are drawn only when set; their texts and logs are kept either way.
  bool developerText = false;
};

}  // namespace game
