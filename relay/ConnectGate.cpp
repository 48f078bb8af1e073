/*
 * Decides for each datagram whether ENet sees it, and remembers which addresses have proved that
 * they receive what is sent to them. Filter rotates the secrets if due, then takes one of two
 * paths: the address check, which answers hellos and turns proofs into entries, or the ENet path,
 * which admits a CONNECT only on such an entry. Entries live in proven_ and are counted in
 * provenPerHost_; Forget keeps the two in step. order_ lists them by age and may hold leftovers,
 * which Live tells apart by serial.
 */
#include "relay/ConnectGate.hpp"

#include <enet/enet.h>
#include <sodium.h>

#include <cstddef>
#include <utility>

#include "relay/SessionTokens.hpp"

namespace relay {

using namespace netcode;

namespace {

// Big-endian, as ENet sends it: bytes 0x12 0x34 give 0x1234. There is no bounds check, so callers
// test the size first.
std::uint16_t Read16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

std::uint32_t Read32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (std::uint32_t{Read16(bytes, at)} << 16) | Read16(bytes, at + 2);
}

}  // namespace

// previous_ needs random bytes too, because AcceptProof takes cookies made under it even before
// the first rotation. The clock is held by reference and must outlive the gate.
ConnectGate::ConnectGate(ConnectGateConfig config, const Clock& clock) : config_(config), clock_(clock) {
  RandomBytes(current_.data(), current_.size());
  RandomBytes(previous_.data(), previous_.size());
  rotated_ = clock_.Now();
}

ConnectGate::Verdict ConnectGate::Filter(SourceAddress from, std::span<const std::uint8_t> datagram) {
  Rotate(clock_.Now());
  if (IsAddressCheckDatagram(datagram)) return HandleAddressCheck(from, datagram);
  return HandleEnet(from, datagram);
}

ConnectGate::Verdict ConnectGate::HandleAddressCheck(SourceAddress from, std::span<const std::uint8_t> datagram) {
  const auto message = ParseAddressCheck(datagram);
  if (!message) {
    ++stats_.malformedDropped;
    return {};
  }
  switch (message->type) {
    case AddressCheckType::Hello: {
      // The reply has the size of the hello: answering costs no state and amplifies nothing.
      Verdict verdict{Verdict::Kind::Reply, EncodeAddressCheck({AddressCheckType::Cookie, Mac(current_, from)})};
      ++stats_.cookiesSent;
      return verdict;
    }
    case AddressCheckType::Proof: AcceptProof(from, message->cookie); return {};
    case AddressCheckType::Cookie: ++stats_.malformedDropped; return {};
  }
  return {};
}

void ConnectGate::AcceptProof(SourceAddress from, const AddressCookie& cookie) {
  const AddressCookie fresh = Mac(current_, from);
  const AddressCookie stale = Mac(previous_, from);
  // sodium_memcmp takes the same time wherever the bytes differ, so timing does not tell how much
  // of a guess was right.
  const bool valid = sodium_memcmp(cookie.data(), fresh.data(), cookie.size()) == 0 ||
                     sodium_memcmp(cookie.data(), stale.data(), cookie.size()) == 0;
  if (!valid) {
    ++stats_.proofsRefused;
    return;
  }
  // A repeated proof (the client repeats it until ENet connects) changes nothing while its entry lives.
  if (auto entry = proven_.find(Key(from)); entry != proven_.end()) {
    // The expiry is not extended, so repeating a proof cannot hold an entry open.
    if (clock_.Now() < entry->second.expires) return;
    Forget(entry);
  }
  auto perHost = provenPerHost_.find(from.host);
  const bool hostFull = perHost != provenPerHost_.end() && perHost->second >= config_.maxHalfOpenPerAddress;
  // The address's own limit comes first: with 1024 entries in all and 8 from this host, evicting
  // one of its own leaves 1023, and no other address loses an entry.
  if ((hostFull && !EvictOldest(from.host)) ||
      (proven_.size() >= config_.maxHalfOpen && !EvictOldest(std::nullopt))) {
    ++stats_.proofsOverLimit;
    return;
  }
  // Looked up afresh: an eviction above may have erased the element perHost points to.
  ++provenPerHost_[from.host];
  const TimePoint now = clock_.Now();
  const std::uint64_t serial = nextSerial_++;
  proven_.emplace(Key(from), Proven{now + config_.proofLifetime, std::nullopt, now, serial});
  order_.push_back({Key(from), serial});
  ++stats_.proofsAccepted;
}

ConnectGate::Verdict ConnectGate::HandleEnet(SourceAddress from, std::span<const std::uint8_t> datagram) {
  constexpr std::size_t kShortHeader = offsetof(ENetProtocolHeader, sentTime);
  if (datagram.size() < kShortHeader) {
    ++stats_.malformedDropped;
    return {};
  }
  const std::uint16_t peerField = Read16(datagram, 0);
  // The top four bits are flags and session, the low twelve the peer id: 0x8FFF carries the
  // sent-time flag and id 0xFFF, which means no peer yet.
  const std::uint16_t peerId = peerField & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
  // Traffic for an existing peer: ENet itself checks that it comes from that peer's address and session.
  if (peerId != ENET_PROTOCOL_MAXIMUM_PEER_ID) return {Verdict::Kind::Pass, {}};

  // Addressed to no peer yet: ENet acts only on a CONNECT, and only one per datagram.
  auto entry = proven_.find(Key(from));
  if (entry == proven_.end() || clock_.Now() >= entry->second.expires) {
    ++stats_.connectsDropped;
    return {};
  }
  const std::size_t header =
      (peerField & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : kShortHeader;
  // The size test must come first, since it covers both the command byte read here and the connect
  // id read below.
  if (datagram.size() < header + sizeof(ENetProtocolConnect) ||
      (datagram[header] & ENET_PROTOCOL_COMMAND_MASK) != ENET_PROTOCOL_COMMAND_CONNECT) {
    ++stats_.connectsDropped;
    return {};
  }
  // One proof, one ENet peer: ENet's repeats of that CONNECT carry the same connect id.
  const std::uint32_t connectId = Read32(datagram, header + offsetof(ENetProtocolConnect, connectID));
  if (entry->second.connectId && *entry->second.connectId != connectId) {
    ++stats_.connectsDropped;
    return {};
  }
  entry->second.connectId = connectId;
  return {Verdict::Kind::Pass, {}};
}

void ConnectGate::Connected(SourceAddress from) {
  auto entry = proven_.find(Key(from));
  if (entry != proven_.end()) Forget(entry);
}

bool ConnectGate::MayStayHalfOpen(SourceAddress from) const {
  auto entry = proven_.find(Key(from));
  return entry != proven_.end() && clock_.Now() < entry->second.expires;
}

void ConnectGate::Tick() {
  const TimePoint now = clock_.Now();
  Rotate(now);
  for (auto entry = proven_.begin(); entry != proven_.end();) {
    // Taken before Forget, which erases the entry and so invalidates its iterator.
    auto next = std::next(entry);
    if (now >= entry->second.expires) Forget(entry);
    entry = next;
  }
  // Runs after the loop, so records of entries that have just lapsed go in the same pass.
  std::erase_if(order_, [this](const Made& made) { return !Live(made); });
}

bool ConnectGate::TakeEvictions() { return std::exchange(evicted_, false); }

bool ConnectGate::Live(const Made& made) const {
  auto entry = proven_.find(made.key);
  return entry != proven_.end() && entry->second.serial == made.serial;
}

// Walks order_ from the front, passing over leftovers and, if a host is given, other hosts'
// entries. False means that nothing was freed and the caller must refuse the proof.
bool ConnectGate::EvictOldest(std::optional<std::uint32_t> host) {
  while (!order_.empty() && !Live(order_.front())) order_.pop_front();
  for (auto made = order_.begin(); made != order_.end(); ++made) {
    if (!Live(*made) || (host && static_cast<std::uint32_t>(made->key >> 16) != *host)) continue;
    auto entry = proven_.find(made->key);
    // Later entries are younger still, so the search can stop here: with a grace of 500 ms, an
    // oldest entry made 400 ms ago blocks the eviction, one made 600 ms ago gives way.
    if (clock_.Now() - entry->second.made < config_.handshakeGrace) return false;
    Forget(entry);
    order_.erase(made);
    ++stats_.entriesEvicted;
    evicted_ = true;
    return true;
  }
  return false;
}

AddressCookie ConnectGate::CookieFor(SourceAddress from) const { return Mac(current_, from); }

void ConnectGate::Rotate(TimePoint now) {
  if (now - rotated_ < config_.secretLifetime) return;
  // After a long pause both secrets are past their time.
  if (now - rotated_ >= 2 * config_.secretLifetime) RandomBytes(current_.data(), current_.size());
  previous_ = current_;
  RandomBytes(current_.data(), current_.size());
  rotated_ = now;
}

// Zero counts are erased so that provenPerHost_ holds only hosts with entries. The record in
// order_ stays behind for EvictOldest or Tick to drop.
void ConnectGate::Forget(std::unordered_map<std::uint64_t, Proven>::iterator entry) {
  const std::uint32_t host = static_cast<std::uint32_t>(entry->first >> 16);
  auto perHost = provenPerHost_.find(host);
  if (perHost != provenPerHost_.end() && --perHost->second == 0) provenPerHost_.erase(perHost);
  proven_.erase(entry);
}

AddressCookie ConnectGate::Mac(const Secret& secret, SourceAddress from) {
  std::array<std::uint8_t, 6> input{};
  for (std::size_t i = 0; i < 4; ++i) input[i] = static_cast<std::uint8_t>(from.host >> (8 * i));
  input[4] = static_cast<std::uint8_t>(from.port >> 8);
  input[5] = static_cast<std::uint8_t>(from.port);
  AddressCookie cookie{};
  crypto_generichash(cookie.data(), cookie.size(), input.data(), input.size(), secret.data(), secret.size());
  return cookie;
}

}  // namespace relay
