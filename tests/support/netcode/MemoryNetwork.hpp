#pragma once
// An in-process datagram network for tests: endpoints bind to names, and every datagram between them
// is lost, duplicated and delayed (with jitter, so also reordered) by seeded chance, on a clock the test
// drives. Nothing here sleeps.

#include <cstdint>
#include <map>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "netcode/codec/Clock.hpp"

namespace netcode {

struct LinkConditions {
  double lossRate = 0;       // chance that a datagram is dropped
  double duplicateRate = 0;  // chance that a delivered datagram arrives a second time
  Duration delay{0};         // one-way delay
  Duration jitter{0};        // each datagram's delay is uniform in [delay - jitter, delay + jitter]
};

struct MemoryNetworkStats {
  std::uint64_t sent = 0;
  std::uint64_t dropped = 0;
  std::uint64_t duplicated = 0;
  std::uint64_t delivered = 0;
  std::uint64_t bytesSent = 0;
};

class MemoryNetwork {
 public:
  MemoryNetwork(Clock& clock, std::uint64_t seed, LinkConditions conditions = {});

  Clock& GetClock() const { return clock_; }
  void SetConditions(const LinkConditions& conditions) { conditions_ = conditions; }
  const MemoryNetworkStats& Stats() const { return stats_; }

  bool Bind(const std::string& address);
  void Unbind(const std::string& address);
  bool IsBound(const std::string& address) const { return bound_.count(address) != 0; }

  void Send(const std::string& from, const std::string& to, std::vector<std::uint8_t> bytes);
  // The next datagram for `to` whose arrival time has come.
  bool Receive(const std::string& to, std::string& from, std::vector<std::uint8_t>& bytes);

 private:
  struct Datagram {
    TimePoint arrival{};
    std::uint64_t order = 0;
    std::string from;
    std::vector<std::uint8_t> bytes;
    bool operator>(const Datagram& other) const {
      return arrival != other.arrival ? arrival > other.arrival : order > other.order;
    }
  };
  Duration DrawDelay();

  Clock& clock_;
  LinkConditions conditions_;
  std::mt19937_64 random_;
  std::set<std::string> bound_;
  std::map<std::string, std::priority_queue<Datagram, std::vector<Datagram>, std::greater<>>> inboxes_;
  std::uint64_t order_ = 0;
  MemoryNetworkStats stats_;
};

}  // namespace netcode
