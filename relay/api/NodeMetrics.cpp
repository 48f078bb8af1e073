/*
 * Keeps one node's figures and renders them as Prometheus text. One mutex guards all of them: the
 * publishing and counting methods take it briefly, and PrometheusText holds it for the whole
 * rendering, so a scrape shows a single moment. The relay's figures are replaced at each publish,
 * while requests and latencies add up here. The request maps grow by one entry per distinct route,
 * so callers should pass what RouteOf returns, which comes from a fixed set.
 */
#include "relay/api/NodeMetrics.hpp"

#include <fmt/format.h>

namespace relay::api {

namespace {

constexpr std::string_view kPrefix = "swishvale_relay_";

// The text format wants these two lines ahead of a family's samples, so PrometheusText calls this
// once per family and then appends the values.
void AppendFamily(std::string& out, std::string_view name, std::string_view type, std::string_view help) {
  out += fmt::format("# HELP {}{} {}\n# TYPE {}{} {}\n", kPrefix, name, help, kPrefix, name, type);
}

// labels is either empty or already wrapped in braces, unlike in AppendHistogram, which takes the
// bare pairs.
void AppendValue(std::string& out, std::string_view name, std::string_view labels, std::uint64_t value) {
  out += fmt::format("{}{}{} {}\n", kPrefix, name, labels, value);
}

}  // namespace

// The views returned point at string literals, not into path, so a caller may keep one after the
// request is gone, as ServicesApi does.
std::string_view RouteOf(std::string_view path) {
  constexpr std::string_view kBoards = "/v1/leaderboards/";
  for (const std::string_view fixed : {"/v1/update", "/v1/session", "/v1/analytics", "/healthz", "/metrics"}) {
    if (path == fixed) return fixed;
  }
  // For "/v1/leaderboards/daily/scores" the rest is "daily/scores" and gives the scores template;
  // "/v1/leaderboards/daily/other" falls through to "other".
  if (path.substr(0, kBoards.size()) == kBoards) {
    const std::string_view rest = path.substr(kBoards.size());
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos) return "/v1/leaderboards/{board}";
    if (rest.substr(slash) == "/scores") return "/v1/leaderboards/{board}/scores";
  }
  return "other";
}

void NodeMetrics::Histogram::Observe(double seconds) {
  // Buckets are cumulative, as Prometheus expects: 0.003 seconds adds one to each of the eight
  // bounds from 0.005 up. An observation over 1.0 reaches no bucket and shows only in count.
  for (std::size_t i = 0; i < kLatencyBounds.size(); ++i) {
    if (seconds <= kLatencyBounds[i]) ++buckets[i];
  }
  ++count;
  sum += seconds;
}

void NodeMetrics::PublishRelay(const RelayFigures& figures, Clock::time_point now) {
  const std::lock_guard lock(mutex_);
  // The new figures overwrite the old, so the counters among them must be running totals rather
  // than increments.
  relay_ = figures;
  relayPublished_ = true;
  lastPublish_ = now;
}

bool NodeMetrics::RelayLoopRunning(Clock::time_point now) const {
  const std::lock_guard lock(mutex_);
  return LoopRunningLocked(now);
}

// Before the first publish lastPublish_ is only the clock's epoch, which could look recent, so
// relayPublished_ is asked first. A silence of exactly three seconds still counts as running.
bool NodeMetrics::LoopRunningLocked(Clock::time_point now) const { return relayPublished_ && now - lastPublish_ <= kLoopSilenceLimit; }

void NodeMetrics::CountRequest(std::string_view route, int status, double seconds) {
  const std::lock_guard lock(mutex_);
  ++requests_[{std::string(route), status}];
  // The map's transparent comparison looks the view up without building a string; one is made only
  // for a route's first request.
  auto latency = requestLatency_.find(route);
  if (latency == requestLatency_.end()) latency = requestLatency_.emplace(std::string(route), Histogram{}).first;
  latency->second.Observe(seconds);
}

void NodeMetrics::CountStoreCall(double seconds) {
  const std::lock_guard lock(mutex_);
  storeLatency_.Observe(seconds);
}

void NodeMetrics::AppendHistogram(std::string& out, std::string_view name, std::string_view labels, const Histogram& histogram) {
  const std::string separator = labels.empty() ? "" : ",";
  for (std::size_t i = 0; i < kLatencyBounds.size(); ++i) {
    out += fmt::format("{}{}_bucket{{{}{}le=\"{}\"}} {}\n", kPrefix, name, labels, separator, kLatencyBounds[i], histogram.buckets[i]);
  }
  // Every observation belongs under +Inf, so this line must equal the _count line below.
  out += fmt::format("{}{}_bucket{{{}{}le=\"+Inf\"}} {}\n", kPrefix, name, labels, separator, histogram.count);
  const std::string braces = labels.empty() ? "" : fmt::format("{{{}}}", labels);
  out += fmt::format("{}{}_sum{} {}\n{}{}_count{} {}\n", kPrefix, name, braces, histogram.sum, kPrefix, name, braces, histogram.count);
}

std::string NodeMetrics::PrometheusText() const {
  const std::lock_guard lock(mutex_);
  const RelayStats& s = relay_.stats;
  std::string out;
  AppendFamily(out, "allocations", "gauge", "Allocations (hosted matches) open now.");
  AppendValue(out, "allocations", "", relay_.allocations);
  AppendFamily(out, "connections", "gauge", "Clients connected to the relay now.");
  AppendValue(out, "connections", "", relay_.connections);
  AppendFamily(out, "forwarded_packets_total", "counter", "Packets forwarded between the players of a match.");
  AppendValue(out, "forwarded_packets_total", "", s.packetsForwarded);
  AppendFamily(out, "forwarded_bytes_total", "counter", "Bytes forwarded between the players of a match.");
  AppendValue(out, "forwarded_bytes_total", "", s.bytesForwarded);
  AppendFamily(out, "dropped_packets_total", "counter", "Packets the relay dropped, by reason.");
  for (const auto& [reason, value] : {std::pair<std::string_view, std::uint64_t>{"oversized", s.droppedOversized},
                                      {"rate_limited", s.droppedRateLimited},
                                      {"malformed", s.droppedMalformed},
                                      {"unrouted", s.droppedUnrouted}}) {
    AppendValue(out, "dropped_packets_total", fmt::format("{{reason=\"{}\"}}", reason), value);
  }
  AppendFamily(out, "sign_ins_total", "counter", "Anonymous sign-ins granted.");
  AppendValue(out, "sign_ins_total", "", s.signIns);
  AppendFamily(out, "failed_joins_total", "counter", "Join attempts with an unknown or expired code.");
  AppendValue(out, "failed_joins_total", "", s.failedJoins);
  AppendFamily(out, "allocations_created_total", "counter", "Allocations created.");
  AppendValue(out, "allocations_created_total", "", s.allocationsCreated);
  AppendFamily(out, "relay_loop_running", "gauge", "1 while the UDP loop publishes its figures.");
  // The mutex is already held and is not recursive, so calling RelayLoopRunning here would lock it
  // twice.
  AppendValue(out, "relay_loop_running", "", LoopRunningLocked(Clock::now()) ? 1 : 0);
  AppendFamily(out, "http_requests_total", "counter", "Services API requests answered, by route and status.");
  for (const auto& [key, value] : requests_) {
    AppendValue(out, "http_requests_total", fmt::format("{{route=\"{}\",status=\"{}\"}}", key.first, key.second), value);
  }
  AppendFamily(out, "http_request_duration_seconds", "histogram", "Time to answer a services API request, by route.");
  for (const auto& [route, histogram] : requestLatency_) {
    AppendHistogram(out, "http_request_duration_seconds", fmt::format("route=\"{}\"", route), histogram);
  }
  AppendFamily(out, "store_call_duration_seconds", "histogram", "Time of each call into the services store.");
  AppendHistogram(out, "store_call_duration_seconds", "", storeLatency_);
  return out;
}

}  // namespace relay::api
