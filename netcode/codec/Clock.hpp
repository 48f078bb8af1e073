#pragma once
// A monotonic time source for the networking family (transports, the relay, the online client), so
// that tests drive time with ManualClock instead of sleeping.

#include <chrono>

namespace netcode {

using Duration = std::chrono::nanoseconds;
using TimePoint = std::chrono::nanoseconds;  // since the clock's own epoch

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimePoint Now() const = 0;
};

class SteadyClock final : public Clock {
 public:
  TimePoint Now() const override { return std::chrono::steady_clock::now().time_since_epoch(); }
  static SteadyClock& Instance() {
    static SteadyClock clock;
    return clock;
  }
};

class ManualClock final : public Clock {
 public:
  explicit ManualClock(TimePoint start = std::chrono::seconds(1000)) : now_(start) {}
  TimePoint Now() const override { return now_; }
  void Advance(Duration step) { now_ += step; }

 private:
  TimePoint now_;
};

}  // namespace netcode
