#pragma once
// What the relay lets through to ENet, decided per datagram before ENet sees it (ENet's intercept). A
// CONNECT is let through only from an address and port that proved it receives there: it asked with a
// Hello, got a Cookie (a keyed BLAKE2b of its address and port under a secret that rotates) and sent it
// back as Proof. Cookies cost the relay no memory; only a proof creates an entry, and entries are capped
// per address and in all. At a cap the table is shared fairly: an address holding fewer entries than
// the address that holds the most takes that one's oldest entry at once, young or not, and within an
// address at its cap a range of ports does the same to the range that holds the most (a carrier's NAT
// gives each of its subscribers a block of ports), so sources on many ports of a few addresses cannot
// keep out a newcomer. Otherwise the oldest entry (of that address, or of all) gives way once it has had
// half a second for its handshake, so holding the entries takes a fresh proof for each every half
// second; a younger one is kept and the new proof is ignored (the client repeats it), so players who
// start together are not pushed out by each other. An entry lasts until ENet reports the connection,
// its time runs out or it gives way; the server then resets any half-open ENet peer left without one.
// To an address that has not proved itself the relay sends at most one reply per datagram, never
// larger than that datagram.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "netcode/codec/Clock.hpp"
#include "netcode/codec/RelayAddressCheck.hpp"

namespace relay {

struct ConnectGateConfig {
  netcode::Duration secretLifetime = std::chrono::seconds(10);  // a cookie is good for one or two of these
  netcode::Duration proofLifetime = std::chrono::seconds(5);    // from proof to ENet's connection
  std::size_t maxHalfOpen = 1024;                               // proven, not yet connected, in all
  std::size_t maxHalfOpenPerAddress = 8;                        // the same, per IPv4 address
  netcode::Duration handshakeGrace = std::chrono::milliseconds(500);  // before an entry may give way
  unsigned portRangeBits = 10;  // ports of an address that agree above these low bits share a range
};

struct SourceAddress {
  std::uint32_t host = 0;  // as ENet holds it (network order)
  std::uint16_t port = 0;
  bool operator==(const SourceAddress&) const = default;
};

struct ConnectGateStats {
  std::uint64_t cookiesSent = 0;
  std::uint64_t proofsAccepted = 0;
  std::uint64_t proofsRefused = 0;    // wrong or stale cookie
  std::uint64_t proofsOverLimit = 0;  // right cookie, but every entry in the way still young
  std::uint64_t entriesEvicted = 0;   // older half-open entries that gave way at a cap
  std::uint64_t connectsDropped = 0;  // CONNECTs from unproven sources
  std::uint64_t malformedDropped = 0;
};

class ConnectGate {
 public:
  ConnectGate(ConnectGateConfig config, const netcode::Clock& clock);

  struct Verdict {
    enum class Kind { Pass, Drop, Reply } kind = Kind::Drop;
    netcode::AddressCheckDatagram reply{};  // for Reply
  };
  Verdict Filter(SourceAddress from, std::span<const std::uint8_t> datagram);
  // ENet has connected the address: it no longer counts as half-open, and a new CONNECT from it needs
  // a new proof.
  void Connected(SourceAddress from);
  // Whether a half-open ENet peer at this address may stay.
  bool MayStayHalfOpen(SourceAddress from) const;
  // Rotates the secret and forgets lapsed entries; call it now and then.
  void Tick();
  // Whether entries gave way since the last call (their half-open peers should go now).
  bool TakeEvictions();

  std::size_t HalfOpen() const { return proven_.size(); }
  const ConnectGateStats& Stats() const { return stats_; }
  // The cookie the relay would send this address now (for tests and the fuzzer).
  netcode::AddressCookie CookieFor(SourceAddress from) const;

 private:
  using Secret = std::array<std::uint8_t, 32>;
  struct Proven {
    netcode::TimePoint expires{};
    std::optional<std::uint32_t> connectId;  // the one CONNECT this proof admits, and its repeats
    netcode::TimePoint made{};
    std::uint64_t serial = 0;                // tells a live entry from an older one at the same key
  };
  struct Made {
    std::uint64_t key = 0;
    std::uint64_t serial = 0;
  };

  Verdict HandleAddressCheck(SourceAddress from, std::span<const std::uint8_t> datagram);
  Verdict HandleEnet(SourceAddress from, std::span<const std::uint8_t> datagram);
  void AcceptProof(SourceAddress from, const netcode::AddressCookie& cookie);
  // Room for one more entry from `from`, made fairly; false when every entry in the way is still young.
  bool MakeRoom(SourceAddress from);
  bool MakeRoomWithinAddress(SourceAddress from, const std::vector<std::uint16_t>& ports);
  void Rotate(netcode::TimePoint now);
  void Forget(std::unordered_map<std::uint64_t, Proven>::iterator entry);
  bool Live(const Made& made) const;
  // Forgets the oldest entry of `host`, or of all when host is empty, unless it is still in its grace.
  bool EvictOldest(std::optional<std::uint32_t> host);
  void GiveWay(SourceAddress entry);
  static netcode::AddressCookie Mac(const Secret& secret, SourceAddress from);
  static std::uint64_t Key(SourceAddress from) { return (std::uint64_t{from.host} << 16) | from.port; }

  ConnectGateConfig config_;
  const netcode::Clock& clock_;
  Secret current_{};
  Secret previous_{};
  netcode::TimePoint rotated_{};
  std::unordered_map<std::uint64_t, Proven> proven_;
  std::unordered_map<std::uint32_t, std::vector<std::uint16_t>> provenPorts_;  // per address, oldest first
  std::deque<Made> order_;  // entries oldest first; forgotten ones are skipped and swept out on Tick
  std::uint64_t nextSerial_ = 1;
  bool evicted_ = false;
  ConnectGateStats stats_;
};

}  // namespace relay
