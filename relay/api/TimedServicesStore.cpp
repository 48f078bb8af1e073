/*
 * Wraps each store call in a lambda and runs it through Timed, whose local CallTimer reports the
 * elapsed time to the metrics as it goes out of scope. Results and exceptions of the inner store
 * reach the caller as they are.
 */
#include "relay/api/TimedServicesStore.hpp"

#include <chrono>

namespace relay::api {

namespace {

// Counts the call's time when it ends, also when the store throws.
class CallTimer {
 public:
  explicit CallTimer(NodeMetrics& metrics) : metrics_(metrics) {}
  CallTimer(const CallTimer&) = delete;
  CallTimer& operator=(const CallTimer&) = delete;
  ~CallTimer() {
    // Fractional seconds: a call of 2.5 ms is counted as 0.0025. The steady clock keeps a change
    // of the system time out of the figure.
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started_;
    metrics_.CountStoreCall(took.count());
  }

 private:
  NodeMetrics& metrics_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
};

}  // namespace

// The deduced return type needs this definition ahead of its uses, and also covers calls that
// return nothing.
template <typename Call>
auto TimedServicesStore::Timed(Call&& call) {
  const CallTimer timer(metrics_);
  return call();
}

SubmitOutcome TimedServicesStore::SubmitScore(const std::string& board, const std::string& playerId, std::int64_t score,
                                              std::int64_t nowSeconds) {
  return Timed([&] { return inner_.SubmitScore(board, playerId, score, nowSeconds); });
}

std::vector<BoardEntry> TimedServicesStore::Top(const std::string& board, std::size_t count) {
  return Timed([&] { return inner_.Top(board, count); });
}

std::optional<BoardEntry> TimedServicesStore::EntryOf(const std::string& board, const std::string& playerId) {
  return Timed([&] { return inner_.EntryOf(board, playerId); });
}

void TimedServicesStore::AppendAnalytics(const std::string& playerId, const std::vector<AnalyticsEvent>& events,
                                         std::int64_t nowSeconds) {
  Timed([&] { inner_.AppendAnalytics(playerId, events, nowSeconds); });
}

std::int64_t TimedServicesStore::AnalyticsCount() {
  return Timed([&] { return inner_.AnalyticsCount(); });
}

bool TimedServicesStore::Reachable() {
  return Timed([&] { return inner_.Reachable(); });
}

// Has to be forwarded: the base class's default answers nullopt, which would hide a shared store's
// allowances and leave the node counting alone.
std::optional<bool> TimedServicesStore::TakeSharedAllowance(const std::string& key, double burst, double perSecond) {
  return Timed([&] { return inner_.TakeSharedAllowance(key, burst, perSecond); });
}

}  // namespace relay::api
