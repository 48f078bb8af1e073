#pragma once
// Sends the analytics log (analytics.jsonl in the data folder, one JSON event a line) to the services
// server in batches, and removes a batch's lines from the file only once the server has acknowledged
// them. Pump() runs every frame on the main thread: it does the file work there (read, atomic rewrite)
// and never waits on the network; the requests go through ServicesClient's worker.
//
// The file is bounded: beyond maxFileBytes the oldest lines are dropped, with a warning, whatever its
// size: only its newest maxFileBytes are ever read.
// A line that is not a JSON object (or nests too deep to be sent), and a batch the server refuses as
// malformed, are dropped too (sending them again could never succeed). Unreachable server, rate limits
// and server errors keep the lines and retry later, backing off. A last line without its newline is
// still being written and is left alone.
//
// The rewrite replaces the file, so the writer must open the file for each append rather than keep
// it open.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/FileIO.hpp"
#include "sdk/services/ServicesClient.hpp"

namespace sdk::analytics {

inline constexpr const char* kAnalyticsFileName = "analytics.jsonl";

struct AnalyticsUploaderSettings {
  std::chrono::milliseconds interval{10'000};     // between uploads while the file has lines
  std::chrono::milliseconds maxBackoff{300'000};  // the longest wait after failures
  std::size_t maxEventsPerBatch = 200;
  std::size_t maxBatchBytes = 48 * 1024;
  std::size_t maxFileBytes = 1024 * 1024;
};

struct AnalyticsUploaderStats {
  std::size_t uploaded = 0;         // events the server acknowledged
  std::uintmax_t droppedOverCapBytes = 0;  // of the oldest events, dropped to keep the file bounded
  std::size_t droppedInvalid = 0;   // lines or batches the server could never accept
  std::size_t failedAttempts = 0;
};

class AnalyticsUploader {
 public:
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // sessionToken gives the signed-in player's token, or empty while there is none (nothing is sent).
  AnalyticsUploader(std::filesystem::path dataFolder, services::ServicesClient& client,
                    std::function<std::string()> sessionToken, AnalyticsUploaderSettings settings = {},
                    Clock clock = [] { return std::chrono::steady_clock::now(); });

  // Call every frame; sends at most one batch at a time.
  void Pump();
  // Sends on the next Pump, whatever the interval.
  void UploadSoon() { nextAttempt_ = {}; }
  bool InFlight() const { return inFlight_; }
  const AnalyticsUploaderStats& Stats() const { return stats_; }
  std::filesystem::path File() const { return dataFolder_ / kAnalyticsFileName; }

 private:
  void StartBatch(const std::string& contents);
  void Acknowledge(const std::string& sentPrefix, std::size_t events);
  void Retry();
  // Rewrites the file without `prefix`, if it still starts with it.
  bool RemovePrefix(const std::string& prefix);
  // The newest whole lines within the cap, to which the file is cut; tail holds its last maxFileBytes + 1.
  std::string EnforceCap(engine::platform::FileTail tail);

  std::filesystem::path dataFolder_;
  services::ServicesClient& client_;
  std::function<std::string()> sessionToken_;
  AnalyticsUploaderSettings settings_;
  Clock clock_;
  std::chrono::steady_clock::time_point nextAttempt_{};
  std::chrono::milliseconds backoff_{0};
  bool inFlight_ = false;
  AnalyticsUploaderStats stats_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace sdk::analytics
