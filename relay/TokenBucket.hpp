/*
 * Needs no timer: tokens, fractions included, are worked out from the time passed whenever a
 * bucket is asked.
 */
#pragma once
// A token bucket: up to `burst` actions at once, refilled at `perSecond`. The relay's rate limits.

#include <algorithm>
#include <chrono>

#include "netcode/codec/Clock.hpp"

namespace relay {

class TokenBucket {
 public:
  // Holds no tokens and gains none, so it refuses until assigned.
  TokenBucket() = default;
  TokenBucket(double burst, double perSecond, netcode::TimePoint now)
      : burst_(burst), perSecond_(perSecond), tokens_(burst), updated_(now) {}

  bool TryTake(netcode::TimePoint now) {
    Refill(now);
    if (tokens_ < 1) return false;
    tokens_ -= 1;
    return true;
  }
  bool Empty(netcode::TimePoint now) {
    Refill(now);
    return tokens_ < 1;
  }
  bool Full(netcode::TimePoint now) const { return Projected(now) >= burst_; }

 private:
  double Projected(netcode::TimePoint now) const {
    // An earlier time adds nothing, and Refill keeps updated_, so no span is credited twice.
    if (now <= updated_) return tokens_;
    const double seconds = std::chrono::duration<double>(now - updated_).count();
    // With burst 5, rate 2 and 1 token left, 1.5 seconds give 4.
    return std::min(burst_, tokens_ + seconds * perSecond_);
  }
  void Refill(netcode::TimePoint now) {
    tokens_ = Projected(now);
    if (now > updated_) updated_ = now;
  }

  double burst_ = 0;
  double perSecond_ = 0;
  double tokens_ = 0;
  netcode::TimePoint updated_{};
};

}  // namespace relay
