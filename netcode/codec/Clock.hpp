#pragma once
// A monotonic time source for the networking family (transports, the relay, the online client), so
// that tests drive time with ManualClock instead of sleeping.

#include <chrono>

namespace netcode {

using Duration = std::chrono::nanoseconds;
using TimePoint = std::chrono::nanoseconds;  // since the clock's own epoch

// How long a connection may go unanswered before its other end is taken for gone, on every transport
// and the relay: a device that dies mid-match is noticed within 3 s of its last packet, while one on
// a slow, lossy link (100 ms each way, 5% lost) is still answered many times over in that time.
inline constexpr Duration kPeerTimeout = std::chrono::milliseconds(2500);
// A connection to the relay that is in no running match (a game in the lobby, a host waiting for its
// friend) keeps alive slowly and is taken for gone only after this long: nobody waits on it meanwhile,
// and once its match starts it is held to kPeerTimeout again.
inline constexpr Duration kIdlePeerTimeout = std::chrono::seconds(30);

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
