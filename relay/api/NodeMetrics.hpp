#pragma once
// What an operator watches a node by: the UDP relay's figures (published by its loop, which also
// proves the loop is running), the services API's requests by route and status with their latency,
// and the store's latency; rendered in the Prometheus text format for GET /metrics. Safe to use from
// the relay's loop and the HTTP workers at once.

#include <array>
#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>

#include "relay/RelayService.hpp"

namespace relay::api {

struct RelayFigures {
  std::size_t allocations = 0;
  std::size_t connections = 0;
  RelayStats stats;
};

class NodeMetrics {
 public:
  using Clock = std::chrono::steady_clock;
  // The relay's loop counts as stopped when it has not published for this long.
  static constexpr std::chrono::seconds kLoopSilenceLimit{3};

  void PublishRelay(const RelayFigures& figures, Clock::time_point now = Clock::now());
  [[nodiscard]] bool RelayLoopRunning(Clock::time_point now = Clock::now()) const;

  // route is a template ("/v1/leaderboards/{board}"), never the path as sent, so a caller cannot
  // make the series list grow.
  void CountRequest(std::string_view route, int status, double seconds);
  void CountStoreCall(double seconds);

  [[nodiscard]] std::string PrometheusText() const;

 private:
  static constexpr std::array<double, 11> kLatencyBounds{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1.0};
  struct Histogram {
    std::array<std::uint64_t, kLatencyBounds.size()> buckets{};  // each counts observations up to its bound
    std::uint64_t count = 0;
    double sum = 0;
    void Observe(double seconds);
  };
  // With mutex_ held.
  [[nodiscard]] bool LoopRunningLocked(Clock::time_point now) const;
  static void AppendHistogram(std::string& out, std::string_view name, std::string_view labels, const Histogram& histogram);

  mutable std::mutex mutex_;
  RelayFigures relay_;
  bool relayPublished_ = false;
  Clock::time_point lastPublish_{};
  std::map<std::pair<std::string, int>, std::uint64_t> requests_;
  std::map<std::string, Histogram, std::less<>> requestLatency_;
  Histogram storeLatency_;
};

// The route template of a request path, for the metrics' labels.
[[nodiscard]] std::string_view RouteOf(std::string_view path);

}  // namespace relay::api
