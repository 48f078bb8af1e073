#pragma once
// The services API's settings: which leaderboards exist, the update manifest it hands out, and the
// limits every request is held to.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace relay::api {

inline constexpr std::uint16_t kDefaultServicesPort = 7780;

// Whether an address (a caller's, or the one the API binds) is this machine's own.
inline bool IsLoopbackAddress(std::string_view address) {
  return address.substr(0, 4) == "127." || address == "::1" || address.substr(0, 11) == "::ffff:127." || address == "localhost";
}

struct ServicesLimits {
  std::size_t maxBodyBytes = 64 * 1024;     // of any request body
  std::int64_t maxScore = 1'000'000;        // a score above this is not a score a player made
  std::size_t maxTopEntries = 100;          // the most entries one top-N read returns
  std::size_t maxEventsPerBatch = 500;      // analytics events in one batch
  std::size_t maxEventBytes = 4096;         // one analytics event, as JSON
  std::size_t maxBoardIdBytes = 64;
  // A score's replay, decoded: the game's replay reader admits no more (half an hour of play is far less).
  std::size_t maxReplayBytes = std::size_t{1} << 20U;
  // Requests per signed-in player, and per source address: a burst, then a steady rate.
  double playerBurst = 30;
  double playerPerSecond = 10;
  double addressBurst = 120;
  double addressPerSecond = 60;
};

// A score submission carries its replay in base64, so its body may be larger than other requests'.
inline std::size_t MaxScoreBodyBytes(const ServicesLimits& limits) { return (limits.maxReplayBytes + 2) / 3 * 4 + 1024; }

struct ServicesSettings {
  std::set<std::string> boards;
  // The game mode ("Challenge", "TimeTrail") whose replays a board takes; a board without one takes a
  // verified run of any mode.
  std::map<std::string, std::string> boardModes;
  std::string latestVersion;  // empty: the manifest offers no update
  std::string downloadUrl;
  std::chrono::seconds tokenLifetime{24 * 3600};
  // A signed token this old or younger may still be exchanged for a fresh one, so a returning player
  // keeps the same anonymous id (and its scores).
  std::chrono::seconds refreshWindow{30 * 24 * 3600};
  ServicesLimits limits;
  // GET /metrics answers loopback callers only unless this is set.
  bool metricsFromAnyAddress = false;
};

}  // namespace relay::api
