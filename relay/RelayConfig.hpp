#pragma once
// The relay's tunables: lifetimes of allocations and reservations, and the abuse limits.

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>

#include "netcode/codec/Clock.hpp"

namespace relay {

using SigningKey = std::array<std::uint8_t, 32>;
using netcode::Duration;

struct RelayConfig {
  SigningKey signingKey{};
  // Seconds since the Unix epoch, for issuing and checking session tokens (which outlive a restart).
  std::function<std::int64_t()> wallSeconds;
  std::chrono::seconds tokenLifetime{24 * 3600};

  Duration unusedAllocationLifetime = std::chrono::seconds(60);  // an allocation whose host never binds
  Duration joinReservationLifetime = std::chrono::seconds(30);   // a join whose client never binds
  std::uint32_t maxConnectionsPerAllocation = 8;                 // the highest maxConnections accepted
  std::size_t maxAllocationsPerPlayer = 3;                       // live allocations one player may hold
  std::size_t maxAllocations = 20000;                            // live allocations in all

  // Failed joins per source address: a burst, then one more every refill interval.
  double failedJoinBurst = 5;
  double failedJoinsPerSecond = 1.0 / 12;  // 5 a minute: guessing among 887 million codes is useless
  // Sign-ins per source address.
  double signInBurst = 20;
  double signInsPerSecond = 1.0 / 3;
  // Requests per connection (sign-in, allocation, code, join, bind): floods are dropped unanswered.
  double requestBurst = 20;
  double requestsPerSecond = 10;
  // Forwarded packets per connection, and their size. Unreliable packets beyond the rate are dropped;
  // reliable ones close the connection (dropping them would break the reliable channel).
  double packetBurst = 400;
  double packetsPerSecond = 200;
  std::size_t maxPacketBytes = 4096;  // of the payload a peer sends
  // Malformed or unknown messages one connection may send before the relay closes it.
  std::uint32_t maxMalformed = 16;
};

}  // namespace relay
