#pragma once
// The game's command line.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"

namespace app {

struct AppOptions {
  bool headless = false;
  bool console = false;
  bool showHelp = false;
  bool showVersion = false;
  std::optional<std::filesystem::path> dataDirectory;
  std::uint32_t seed = 1;
  bool seedGiven = false;
  engine::log::Level logLevel = engine::log::Level::Info;
  std::string relayAddress = "127.0.0.1:7778";
};

struct ParseResult {
  AppOptions options;
  std::string error;  // empty when the command line is good
};

ParseResult ParseOptions(const std::vector<std::string>& args);
std::string UsageText();

}  // namespace app
