/*
 * Sorts each incoming datagram into pass, drop or reply, and keeps a table of sources that
 * returned a valid cookie but are not connected yet. Filter renews the secrets when due, then
 * hands address-check messages to HandleAddressCheck and the rest to HandleEnet, which passes a
 * CONNECT only if AcceptProof made an entry for its source. proven_ and provenPorts_ hold the same
 * entries and change together, in AcceptProof and Forget; order_ may lag behind and is checked
 * through Live.
 */
#include "relay/ConnectGate.hpp"

#include <enet/enet.h>
#include <sodium.h>

#include <algorithm>
#include <cstddef>
#include <utility>

#include "relay/SessionTokens.hpp"

namespace relay {

using namespace netcode;

namespace {

std::uint16_t Read16(std::span<const std::uint8_t> bytes, std::size_t at) {
  return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

std::uint32_t Read32(std::span<const std::uint8_t> bytes, std::size_t at) {
  return (std::uint32_t{Read16(bytes, at)} << 16) | Read16(bytes, at + 2);
}

}  // namespace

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
  // The previous secret counts too, so a cookie sent just before a rotation still works.
  // sodium_memcmp takes the same time wherever the bytes differ, so timing does not show how much
  // of a guess was right.
  const bool valid = sodium_memcmp(cookie.data(), fresh.data(), cookie.size()) == 0 ||
                     sodium_memcmp(cookie.data(), stale.data(), cookie.size()) == 0;
  if (!valid) {
    ++stats_.proofsRefused;
    return;
  }
  // A repeated proof (the client repeats it until ENet connects) changes nothing while its entry lives.
  if (auto entry = proven_.find(Key(from)); entry != proven_.end()) {
    if (clock_.Now() < entry->second.expires) return;
    // An entry that ran out but was not yet swept must go first: emplace below would not replace
    // it, and the port would be listed twice.
    Forget(entry);
  }
  if (!MakeRoom(from)) {
    ++stats_.proofsOverLimit;
    return;
  }
  provenPorts_[from.host].push_back(from.port);
  const TimePoint now = clock_.Now();
  const std::uint64_t serial = nextSerial_++;
  proven_.emplace(Key(from), Proven{now + config_.proofLifetime, std::nullopt, now, serial});
  order_.push_back({Key(from), serial});
  ++stats_.proofsAccepted;
}

// The address's own cap is tested first, because an entry given up there also frees a place in the
// whole table.
bool ConnectGate::MakeRoom(SourceAddress from) {
  const auto mine = provenPorts_.find(from.host);
  const std::size_t held = mine == provenPorts_.end() ? 0 : mine->second.size();
  if (held >= config_.maxHalfOpenPerAddress) return MakeRoomWithinAddress(from, mine->second);
  if (proven_.size() < config_.maxHalfOpen) return true;
  const auto heaviest = std::max_element(provenPorts_.begin(), provenPorts_.end(), [](const auto& a, const auto& b) {
    return a.second.size() < b.second.size();
  });
  // The newcomer must stay below the heaviest even with its new entry: 3 against 5 takes one and
  // leaves 4 and 4, while 4 against 5 would only swap the two counts.
  if (held + 1 < heaviest->second.size()) {
    GiveWay({heaviest->first, heaviest->second.front()});
    return true;
  }
  return EvictOldest(std::nullopt);
}

bool ConnectGate::MakeRoomWithinAddress(SourceAddress from, const std::vector<std::uint16_t>& ports) {
  // With 10 bits, ports 39936 to 40959 share range 39.
  const auto rangeOf = [this](std::uint16_t port) { return port >> config_.portRangeBits; };
  const auto inRange = [&](std::uint16_t port) {
    return std::count_if(ports.begin(), ports.end(), [&](std::uint16_t p) { return rangeOf(p) == rangeOf(port); });
  };
  // Ports are oldest first, so the first port of the fullest range is that range's oldest entry.
  std::uint16_t fullestOldest = ports.front();
  // The strict comparison keeps the earlier port on a tie. Counting again for each port stays
  // cheap because the cap keeps the list short.
  for (const std::uint16_t port : ports) {
    if (inRange(port) > inRange(fullestOldest)) fullestOldest = port;
  }
  if (inRange(from.port) + 1 < inRange(fullestOldest)) {
    GiveWay({from.host, fullestOldest});
    return true;
  }
  return EvictOldest(from.host);
}

// The entry must exist, since Forget uses the iterator unchecked. It comes by value because
// callers read it from the lists that Forget changes.
void ConnectGate::GiveWay(SourceAddress entry) {
  Forget(proven_.find(Key(entry)));
  ++stats_.entriesEvicted;
  evicted_ = true;
}

ConnectGate::Verdict ConnectGate::HandleEnet(SourceAddress from, std::span<const std::uint8_t> datagram) {
  constexpr std::size_t kShortHeader = offsetof(ENetProtocolHeader, sentTime);
  if (datagram.size() < kShortHeader) {
    ++stats_.malformedDropped;
    return {};
  }
  const std::uint16_t peerField = Read16(datagram, 0);
  // The top four bits hold flags and session: 0x8FFF carries the sent-time flag and peer id 0xFFF,
  // the id that stands for no peer.
  const std::uint16_t peerId = peerField & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK);
  // Traffic for an existing peer: ENet itself checks that it comes from that peer's address and session.
  if (peerId != ENET_PROTOCOL_MAXIMUM_PEER_ID) return {Verdict::Kind::Pass, {}};

  // Addressed to no peer yet: ENet acts only on a CONNECT, and only one per datagram.
  auto entry = proven_.find(Key(from));
  if (entry == proven_.end() || clock_.Now() >= entry->second.expires) {
    ++stats_.connectsDropped;
    return {};
  }
  // The sent time is optional, so the command starts at byte 4 with it and at byte 2 without.
  const std::size_t header =
      (peerField & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) ? sizeof(ENetProtocolHeader) : kShortHeader;
  // The length is checked before the command byte and connect id are read. The mask strips the
  // command's flags: 0x82 is a CONNECT (2) that asks for an acknowledgement.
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
    auto next = std::next(entry);
    if (now >= entry->second.expires) Forget(entry);
    entry = next;
  }
  // EvictOldest drops dead records only from the front, so those behind a live one would pile up
  // without this sweep.
  std::erase_if(order_, [this](const Made& made) { return !Live(made); });
}

bool ConnectGate::TakeEvictions() { return std::exchange(evicted_, false); }

// The key alone is not enough: a source that proved itself again has a new entry at the same key,
// and its old record must not pass for it.
bool ConnectGate::Live(const Made& made) const {
  auto entry = proven_.find(made.key);
  return entry != proven_.end() && entry->second.serial == made.serial;
}

bool ConnectGate::EvictOldest(std::optional<std::uint32_t> host) {
  while (!order_.empty() && !Live(order_.front())) order_.pop_front();
  std::optional<SourceAddress> oldest;
  if (host) {
    const auto ports = provenPorts_.find(*host);
    if (ports != provenPorts_.end()) oldest = SourceAddress{*host, ports->second.front()};
  } else if (!order_.empty()) {
    oldest = SourceAddress{static_cast<std::uint32_t>(order_.front().key >> 16),
                           static_cast<std::uint16_t>(order_.front().key)};
  }
  if (!oldest) return false;
  if (clock_.Now() - proven_.find(Key(*oldest))->second.made < config_.handshakeGrace) return false;
  GiveWay(*oldest);
  return true;
}

AddressCookie ConnectGate::CookieFor(SourceAddress from) const { return Mac(current_, from); }

// With a 10-second lifetime, a call 12 seconds after the last rotation makes the current secret
// the previous one; after 25 seconds it is replaced before the copy, so no cookie sent under it is
// accepted any more.
void ConnectGate::Rotate(TimePoint now) {
  if (now - rotated_ < config_.secretLifetime) return;
  // After a long pause both secrets are past their time.
  if (now - rotated_ >= 2 * config_.secretLifetime) RandomBytes(current_.data(), current_.size());
  previous_ = current_;
  RandomBytes(current_.data(), current_.size());
  rotated_ = now;
}

// Empty port lists are removed, so a list found in provenPorts_ has a front(). The erase from
// proven_ comes last because the key is read through entry.
void ConnectGate::Forget(std::unordered_map<std::uint64_t, Proven>::iterator entry) {
  const std::uint32_t host = static_cast<std::uint32_t>(entry->first >> 16);
  if (auto ports = provenPorts_.find(host); ports != provenPorts_.end()) {
    std::erase(ports->second, static_cast<std::uint16_t>(entry->first));
    if (ports->second.empty()) provenPorts_.erase(ports);
  }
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
