/*
 * Turns the game's command line into an AppOptions, or into one error message for the caller to
 * show. ParseOptions walks the arguments once, with number, size and position parsers that accept
 * a text only if all of it fits. It prints nothing and starts nothing: help and version are mere
 * flags in the result. Parsing ends at the first error, and by then the options may already hold
 * part of a refused command line, so the error has to be looked at before the options.
 */
#include "apps/swishvale/AppOptions.hpp"

#include <charconv>
#include <cstdlib>

#include <fmt/format.h>

#include "sdk/ads/HouseAdSettings.hpp"

namespace app {
namespace {

// Reads any whole number that fits 32 bits, not just seeds: the tap, start and multisample counts
// use it too. Empty text, a sign, a space, trailing characters and 4294967296 are all refused.
bool ParseSeed(const std::string& text, std::uint32_t& seed) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seed);
  return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

// Takes "540x960" with a small x. Each half must be used up to its end, so "540 x960" and
// "540x960px" give nullopt, as does a side outside 64 to 8192.
std::optional<glm::ivec2> ParseScreenSize(const std::string& text) {
  const auto cross = text.find('x');
  if (cross == std::string::npos) return std::nullopt;
  glm::ivec2 size{0};
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  const auto width = std::from_chars(begin, begin + cross, size.x);
  const auto height = std::from_chars(begin + cross + 1, end, size.y);
  if (width.ec != std::errc{} || width.ptr != begin + cross || height.ec != std::errc{} || height.ptr != end) return std::nullopt;
  if (size.x < 64 || size.y < 64 || size.x > 8192 || size.y > 8192) return std::nullopt;
  return size;
}

// Like ParseScreenSize but split at a comma, and negative numbers are allowed because a monitor
// may lie left of or above the main one: "-1920,0" is a good position.
std::optional<glm::ivec2> ParseWindowPosition(const std::string& text) {
  constexpr int kLimit = 16384;
  const auto comma = text.find(',');
  if (comma == std::string::npos) return std::nullopt;
  glm::ivec2 position{0};
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  const auto x = std::from_chars(begin, begin + comma, position.x);
  const auto y = std::from_chars(begin + comma + 1, end, position.y);
  if (x.ec != std::errc{} || x.ptr != begin + comma || y.ec != std::errc{} || y.ptr != end) return std::nullopt;
  if (std::abs(position.x) > kLimit || std::abs(position.y) > kLimit) return std::nullopt;
  return position;
}

// The names, ranges and defaults are written out by hand, so a change to ParseOptions or to the
// AppOptions defaults needs the same change here.
std::string UsageText() {
  return "Usage: swishvale [options]\n"
         "  --headless           no window, no sound, fixed frame time\n"
         "  --console            read commands from standard input, answer JSON lines\n"
         "  --autoplay           a bot plays Practice with every ball and prints its goals per taps;\n"
         "                       with --console it plays every two-player match instead (asks for and\n"
         "                       accepts rematches)\n"
         "  --autoplay-human     like --autoplay, the bot tapping 150 ms late and up to 25 px off\n"
         "  --autoplay-pad       with --console, the match bot plays with a game controller alone: its\n"
         "                       shoulder buttons and stick in the rounds, its D-pad and A on the pages\n"
         "  --autoplay-taps N    taps per ball for --autoplay (default 100)\n"
         "  --autoplay-starts N  seeded Challenge starts per ball for --autoplay (default 50)\n"
         "  --data-dir DIR       where the save file and log live (default: ~/.local/share/swishvale)\n"
         "  --size WxH           the game's screen in pixels (default 540x960); the window keeps its shape\n"
         "  --fullscreen         start full screen (F11 toggles)\n"
         "  --msaa N             multisample the 3D scene N times: 2, 4 or 8, where a GPU makes it cheap;\n"
         "                       0 (default) smooths its edges with a filter instead\n"
         "  --window-at X,Y      put the window's top-left corner there on the desktop (default: centred)\n"
         "  --seed N             seed of the shared random generator\n"
         "  --replay FILE        watch a replay in the window; with --headless: play it and print whether it reproduces its score\n"
         "                       and end poses (exit 0 if so, 1 if not, 2 if it cannot be played)\n"
         "  --clock-offset S     move the wall clock the game reads by S seconds (may be negative)\n"
         "  --relay HOST:PORT    relay and sign-in service address (default 127.0.0.1:7778)\n"
         "  --services HOST:PORT services server HTTP API: leaderboards, update check (default 127.0.0.1:7780;\n"
         "                       https://HOST:PORT for a server with a certificate)\n"
         "  --ads KEY=VALUE,...  house-ad settings over ads_settings.json: fill, rewardedFill, interstitialFill,\n"
         "                       latency, initLatency, loadError, openFailure, openError, expiry, countdown,\n"
         "                       interstitialDelay, adapters (NAME:ready+NAME:notready), consentUpdateError,\n"
         "                       consentFormError, consentLatency\n"
         "  --analytics on|off   off: the analytics log reports its dependencies unavailable\n"
         "  --developer-text     show the services' and ads' status labels meant for developers\n"
         "  --log-level LEVEL    debug, info, warn, error or off\n"
         "  --version            print the version\n"
         "  --help               print this help\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
  ParseResult result;
  AppOptions& o = result.options;
  // Hands out the argument after an option and moves i onto it, so the loop does not read it as an
  // option. At the end of the list it sets the error and returns null, which is why callers test
  // the pointer before using it. The next argument is taken even if it begins with dashes. The
  // pointer refers into args and is used only within the current turn.
  auto value = [&](std::size_t& i) -> const std::string* {
    if (i + 1 >= args.size()) {
      result.error = fmt::format("{} needs a value", args[i]);
      return nullptr;
    }
    return &args[++i];
  };
  // The error test ends the loop, so the first mistake is the one reported. --help does not stop
  // it: "--help --bogus" still ends in an error.
  for (std::size_t i = 0; i < args.size() && result.error.empty(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--console") {
      o.console = true;
    } else if (arg == "--replay") {
      if (const std::string* v = value(i)) o.replayFile = *v;
    } else if (arg == "--autoplay") {
      o.autoplay = true;
    } else if (arg == "--autoplay-human") {
      // The human and pad variants switch on autoplay themselves, so either works without
      // --autoplay beside it.
      o.autoplay = true;
      o.autoplayHuman = true;
    } else if (arg == "--autoplay-pad") {
      o.autoplay = true;
      o.autoplayPad = true;
    } else if (arg == "--autoplay-taps") {
      if (const auto* v = value(i)) {
        std::uint32_t taps = 0;
        // Zero taps is refused, while --autoplay-starts accepts zero and so allows a run without
        // seeded starts.
        if (!ParseSeed(*v, taps) || taps < 1 || taps > 100'000) result.error = fmt::format("--autoplay-taps needs a whole number from 1 to 100000, not '{}'", *v);
        o.autoplayTaps = static_cast<std::int32_t>(taps);
      }
    } else if (arg == "--autoplay-starts") {
      if (const auto* v = value(i)) {
        std::uint32_t starts = 0;
        if (!ParseSeed(*v, starts) || starts > 10'000) result.error = fmt::format("--autoplay-starts needs a whole number from 0 to 10000, not '{}'", *v);
        o.autoplayStarts = static_cast<std::int32_t>(starts);
      }
    } else if (arg == "--help" || arg == "-h") {
      o.showHelp = true;
    } else if (arg == "--version") {
      o.showVersion = true;
    } else if (arg == "--fullscreen") {
      o.fullscreen = true;
    } else if (arg == "--msaa") {
      if (const auto* v = value(i)) {
        std::uint32_t samples = 0;
        if (!ParseSeed(*v, samples) || (samples != 0 && samples != 2 && samples != 4 && samples != 8)) {
          result.error = fmt::format("--msaa needs 0, 2, 4 or 8 samples, not '{}'", *v);
        }
        o.msaaSamples = static_cast<int>(samples);
      }
    } else if (arg == "--size") {
      if (const auto* v = value(i)) {
        const auto size = ParseScreenSize(*v);
        if (!size) result.error = fmt::format("--size needs WIDTHxHEIGHT, each 64 to 8192 pixels, not '{}'", *v);
        // On a refused size the earlier value stays, since value_or falls back to what the options
        // already hold.
        o.screenSize = size.value_or(o.screenSize);
      }
    } else if (arg == "--window-at") {
      if (const auto* v = value(i)) {
        o.windowPosition = ParseWindowPosition(*v);
        if (!o.windowPosition) result.error = fmt::format("--window-at needs X,Y in desktop pixels, not '{}'", *v);
      }
    } else if (arg == "--data-dir") {
      if (const auto* v = value(i)) o.dataDirectory = *v;
    } else if (arg == "--seed") {
      if (const auto* v = value(i)) {
        if (!ParseSeed(*v, o.seed)) result.error = fmt::format("--seed needs a whole number from 0 to 4294967295, not '{}'", *v);
        // Tells a seed the user asked for from the default, even when both are the same number.
        o.seedGiven = true;
      }
    } else if (arg == "--clock-offset") {
      if (const auto* v = value(i)) {
        // A minus sign is accepted here because the target is signed, but a leading plus is not:
        // "-3600" sets the clock back an hour and "+3600" is an error.
        const auto [end, error] = std::from_chars(v->data(), v->data() + v->size(), o.clockOffsetSeconds);
        // Every year is counted as 366 days, giving 3,162,240,000 seconds. That is more than a
        // 32-bit int holds, hence the LL on the first factor.
        constexpr std::int64_t kCentury = 100LL * 366 * 86'400;
        if (error != std::errc{} || end != v->data() + v->size() || o.clockOffsetSeconds < -kCentury || o.clockOffsetSeconds > kCentury) {
          result.error = fmt::format("--clock-offset needs whole seconds within a hundred years either way, not '{}'", *v);
        }
      }
    } else if (arg == "--relay") {
      if (const auto* v = value(i)) {
        // Checks only that there is a colon; the host and port are not parsed at this point.
        if (v->find(':') == std::string::npos) result.error = fmt::format("--relay needs HOST:PORT, not '{}'", *v);
        o.relayAddress = *v;
      }
    } else if (arg == "--services") {
      if (const auto* v = value(i)) {
        if (v->find(':') == std::string::npos) result.error = fmt::format("--services needs HOST:PORT, not '{}'", *v);
        o.servicesAddress = *v;
      }
    } else if (arg == "--ads") {
      if (const auto* v = value(i)) {
        // A throwaway set of settings that only tests the list, so a misspelt key is reported at
        // start-up. The text itself is stored, because it is to be laid over the settings from
        // ads_settings.json later. A second --ads replaces the first rather than adding to it.
        sdk::ads::HouseAdSettings check;
        if (const auto errors = check.ApplyList(*v); !errors.empty()) result.error = "--ads: " + errors.front();
        o.adsSettings = *v;
      }
    } else if (arg == "--analytics") {
      if (const auto* v = value(i)) {
        if (*v != "on" && *v != "off") result.error = fmt::format("--analytics must be on or off, not '{}'", *v);
        o.analyticsEnabled = *v != "off";
      }
    } else if (arg == "--developer-text") {
      o.developerText = true;
    } else if (arg == "--log-level") {
      // A null value has already set its own error, so only a level that was given but not
      // recognised gets this message.
      if (const auto* v = value(i); v != nullptr && !engine::log::ParseLevel(*v, o.logLevel)) {
        result.error = fmt::format("--log-level must be debug, info, warn, error or off, not '{}'", *v);
      }
    } else {
      // Plain words end up here as well, since the game takes no arguments without an option: a
      // replay has to be named with --replay.
      result.error = fmt::format("unknown option '{}'", arg);
    }
  }
  return result;
}

}  // namespace app
