#pragma once
// Hands out the relay's connection ids. The service takes 0 for "no connection", and a 32-bit counter
// wraps after 2^32 connections, so the counter skips 0 and every id still in use: a newcomer never
// inherits a live connection's allocation or role.

#include <cstdint>

namespace relay {

using ConnectionId = std::uint32_t;

class ConnectionIdCounter {
 public:
  explicit ConnectionIdCounter(ConnectionId first = 1) : next_(first) {}

  // `inUse(id)` says whether an id is taken. The relay holds at most a few thousand connections, so
  // the search ends after a few steps.
  template <class InUse>
  ConnectionId Next(const InUse& inUse) {
    while (next_ == 0 || inUse(next_)) ++next_;
    return next_++;
  }

 private:
  ConnectionId next_;
};

}  // namespace relay
