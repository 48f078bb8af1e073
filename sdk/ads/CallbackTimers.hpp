#pragma once
// Completions due after a delay, run on the main thread from a frame step in the order they fall
// due (ties in the order they were scheduled). One scheduled by a completion waits for a later step.
#include <cstdint>
#include <functional>
#include <vector>

namespace sdk::ads {

class CallbackTimers {
 public:
  void Schedule(double delay, std::function<void()> complete);
  // Moves the clock on and runs what has fallen due.
  void Advance(double seconds);
  [[nodiscard]] double now() const { return clock_; }
  [[nodiscard]] std::size_t size() const { return pending_.size(); }
  // Forgets everything still waiting, without running it.
  void Clear() { pending_.clear(); }

 private:
  struct Pending {
    double due = 0.0;
    std::uint64_t order = 0;
    std::function<void()> complete;
  };
  std::vector<Pending> pending_;
  std::uint64_t nextOrder_ = 0;
  double clock_ = 0.0;
};

}  // namespace sdk::ads
