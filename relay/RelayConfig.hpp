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
  // Live allocations the players of one source address may hold: a NAT of hosts, but far from the
  // global cap (player ids are free, so the per-player cap alone does not bound an address).
  std::size_t maxAllocationsPerAddress = 16;
  std::size_t maxAllocations = 20000;                            // live allocations in all

  // Failed joins per player: a burst, then one more every refill interval. One guesser behind a NAT
  // uses up his own allowance, not his neighbours'.
  double failedJoinBurst = 5;
  double failedJoinsPerSecond = 1.0 / 12;  // 5 a minute: guessing among 887 million codes is useless
  // Failed joins per source address, the bound for a guesser who signs in again and again: roomier,
  // since a NAT's honest players mistype too.
  double failedJoinAddressBurst = 20;
  double failedJoinsPerAddressPerSecond = 1.0 / 4;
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
