#pragma once
// The game's command line.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/core/Log.hpp"

namespace app {

struct AppOptions {
  bool headless = false;
  bool console = false;
  bool autoplay = false;
  bool autoplayHuman = false;  // the bot plays with a newcomer's reaction time and aim
  bool autoplayPad = false;    // the match bot plays with a game controller alone
  std::int32_t autoplayTaps = 100;
  std::int32_t autoplayStarts = 50;  // seeded Challenge starts per ball
  // A replay to play headless and judge: its verdict is printed.
  std::optional<std::filesystem::path> replayFile;
  bool showHelp = false;
  bool showVersion = false;
  std::optional<std::filesystem::path> dataDirectory;
  std::uint32_t seed = 1;
  bool seedGiven = false;
  engine::log::Level logLevel = engine::log::Level::Info;
  std::string relayAddress = "127.0.0.1:7778";
  std::string servicesAddress = "127.0.0.1:7780";
  glm::ivec2 screenSize{540, 960};  // the game's screen in pixels; the window letterboxes it
  bool fullscreen = false;
  // Multisampling of the 3D scene: 0 leaves it to the edge filter, cheaper without a GPU.
  int msaaSamples = 0;
  // Where the window's top-left corner goes on the desktop; centred when not given.
  std::optional<glm::ivec2> windowPosition;
  // Seconds added to the local wall clock the game reads (the card deck's refill clock).
  std::int64_t clockOffsetSeconds = 0;
  std::string adsSettings;  // "KEY=VALUE,..." for the house ads, over ads_settings.json
  bool analyticsEnabled = true;
  bool developerText = false;
  // Taken as the command line is read, at the very start of the program: the start-up figure counts from it.
  std::chrono::steady_clock::time_point launchTime = std::chrono::steady_clock::now();
};

struct ParseResult {
  AppOptions options;
  std::string error;  // empty when the command line is good
};

ParseResult ParseOptions(const std::vector<std::string>& args);
// "WIDTHxHEIGHT", each side 64 to 8192 pixels; none otherwise.
std::optional<glm::ivec2> ParseScreenSize(const std::string& text);
// "X,Y", each -16384 to 16384 desktop pixels; none otherwise.
std::optional<glm::ivec2> ParseWindowPosition(const std::string& text);
std::string UsageText();

}  // namespace app
