/*
 * Runs a packet relay between one host and its clients, driven by connect, disconnect, packet and
 * tick calls and answering through the outbox. Channel 0 carries control messages; the other
 * channels carry data. A player signs in for a token, creates an allocation or joins one by code,
 * then binds a connection with the connection data it was given, and only then is its data
 * forwarded. Connections, allocations, the code index and the per-owner counts refer to each other
 * by id, so they must change together. One scratch buffer serves outgoing messages.
 */
#include "relay/RelayService.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include <spdlog/spdlog.h>

#include "relay/JoinCode.hpp"
#include "relay/SessionTokens.hpp"

namespace relay {

using namespace netcode;

namespace {

// Length of the random value that a later bind must present to claim the host's place or a
// reserved slot.
constexpr std::size_t kConnectionDataBytes = 16;
// Codes drawn before a node gives up finding a free one (a collision is already rare).
constexpr int kJoinCodeAttempts = 16;
// How often a node extends its claims in the directory: well inside their lifetime.
constexpr auto kClaimRefreshInterval = JoinCodeDirectory::kClaimLifetime / 3;

// Reads the bytes in memory order, which for a network-order address is the written left-to-right
// order whatever the machine's endianness. The text becomes part of a shared bucket key, so nodes
// must spell an address alike.
std::string AddressText(std::uint32_t networkOrderHost) {
  const auto* b = reinterpret_cast<const std::uint8_t*>(&networkOrderHost);
  return std::to_string(b[0]) + "." + std::to_string(b[1]) + "." + std::to_string(b[2]) + "." + std::to_string(b[3]);
}

std::vector<std::uint8_t> NewConnectionData() {
  std::vector<std::uint8_t> data(kConnectionDataBytes);
  RandomBytes(data.data(), data.size());
  return data;
}

}  // namespace

// The injected clock drives limits and lifetimes, while wallSeconds is used for tokens, whose
// issue time is written into them and has to mean the same after a restart or on another node. A
// wallSeconds already set in the config is kept.
RelayService::RelayService(RelayConfig config, const Clock& clock, RelayOutbox& outbox, JoinCodeDirectory* directory)
    : config_(std::move(config)), clock_(clock), outbox_(outbox), directory_(directory), scratch_(64 * 1024) {
  lastRefresh_ = clock_.Now();
  if (!config_.wallSeconds) {
    config_.wallSeconds = [] {
      return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
    };
  }
}

void RelayService::OnConnect(ConnectionId id, std::uint32_t sourceHost) {
  const TimePoint now = clock_.Now();
  Connection& connection = connections_[id];
  connection.sourceHost = sourceHost;
  connection.requests = TokenBucket(config_.requestBurst, config_.requestsPerSecond, now);
  connection.packets = TokenBucket(config_.packetBurst, config_.packetsPerSecond, now);
}

// Undoes what HandleBind set up. A leaving host ends the whole allocation; a leaving client frees
// only its own slot.
void RelayService::OnDisconnect(ConnectionId id) {
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  // The entry is moved out and erased first, so EndAllocation no longer finds this connection and
  // the allocation id passed to it is a local string that clearing other connections cannot touch.
  Connection connection = std::move(it->second);
  connections_.erase(it);
  if (connection.allocationId.empty()) return;
  if (connection.isHost) {
    EndAllocation(connection.allocationId, CloseReason::HostLeft);
    return;
  }
  auto allocation = allocations_.find(connection.allocationId);
  if (allocation == allocations_.end()) return;
  Allocation& a = allocation->second;
  a.peers.erase(connection.peerId);
  // The slot is freed, so the same code admits a client again (a friend who reconnects).
  std::erase_if(a.slots, [&](const Slot& slot) { return slot.connection == id; });
  if (a.host == 0) return;
  SendControl(a.host, RelayPeerLeft{connection.peerId});
  // Counterpart of the switch in HandleBind: the host leaves the match state when its last client
  // goes.
  if (a.peers.empty()) outbox_.SetInMatch(a.host, false);
}

void RelayService::OnPacket(ConnectionId id, std::uint8_t channel, bool reliable, std::span<const std::uint8_t> bytes) {
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  if (channel == 0) {
    HandleControl(id, it->second, bytes);
  } else {
    Forward(id, it->second, channel, reliable, bytes);
  }
}

// Passes one data packet on, rewriting only its peer field. The token is taken before parsing, so
// malformed and unroutable packets use up the allowance too.
void RelayService::Forward(ConnectionId id, Connection& connection, std::uint8_t channel, bool reliable,
                           std::span<const std::uint8_t> bytes) {
  const TimePoint now = clock_.Now();
  if (!connection.packets.TryTake(now)) {
    ++stats_.droppedRateLimited;
    // A reliable message cannot be dropped without breaking the promise made to its sender, so a peer
    // that floods reliable traffic loses its connection instead.
    if (reliable) outbox_.Close(id, CloseReason::Abuse);
    return;
  }
  const auto view = ReadRelayData(bytes);
  if (!view) {
    Malformed(id, connection);
    return;
  }
  if (view.Value().payload.size() > config_.maxPacketBytes) {
    ++stats_.droppedOversized;
    return;
  }
  auto allocation = connection.allocationId.empty() ? allocations_.end() : allocations_.find(connection.allocationId);
  if (allocation == allocations_.end()) {
    ++stats_.droppedUnrouted;
    return;
  }
  ConnectionId target = 0;
  std::uint32_t peerField = 0;
  // The peer field means different things by direction. A host names the client it wants to reach,
  // and that client receives 0. Whatever a client writes there is ignored: the host sees the id
  // given at bind, so a client cannot pose as another.
  if (connection.isHost) {
    auto peer = allocation->second.peers.find(view.Value().peer);
    if (peer == allocation->second.peers.end()) {
      ++stats_.droppedUnrouted;
      return;
    }
    target = peer->second;
  } else {
    // Set whenever a client is bound, because HandleBind refuses clients until the host is there
    // and the host's departure ends the allocation.
    target = allocation->second.host;
    peerField = connection.peerId;
  }
  scratch_.Clear();
  WriteRelayData(scratch_, peerField, view.Value().payload);
  outbox_.Send(target, channel, reliable, scratch_.Bytes());
  ++stats_.packetsForwarded;
  stats_.bytesForwarded += view.Value().payload.size();
}

void RelayService::HandleControl(ConnectionId id, Connection& connection, std::span<const std::uint8_t> bytes) {
  auto decoded = DecodeRelayMessage(bytes);
  if (!decoded) {
    Malformed(id, connection);
    return;
  }
  RelayMessage& message = decoded.Value();
  // The message that tells a host a peer has left serves in the other direction as the host's
  // demand to remove that peer.
  if (auto* kick = std::get_if<RelayPeerLeft>(&message)) {
    HandleKick(connection, kick->peer);
    return;
  }
  const bool isRequest = std::holds_alternative<RelayRequest>(message);
  // Messages that decode properly but are meant for clients, such as a response, count as
  // malformed when they arrive here.
  if (!isRequest && !std::holds_alternative<RelayBind>(message)) {
    Malformed(id, connection);
    return;
  }
  ++stats_.requests;
  if (!connection.requests.TryTake(clock_.Now())) {
    // A flood gets no answer at all.
    ++stats_.requestsRefused;
    return;
  }
  if (isRequest) {
    HandleRequest(id, connection, std::get<RelayRequest>(message));
  } else {
    HandleBind(id, connection, std::get<RelayBind>(message));
  }
}

// Sign-in is the one request that needs no token; the others must first prove a player. The answer
// repeats the request's id and type so that the sender can match it.
void RelayService::HandleRequest(ConnectionId id, Connection& connection, const RelayRequest& request) {
  const TimePoint now = clock_.Now();
  RelayResponse response;
  response.requestId = request.requestId;
  response.type = request.type;

  if (request.type == RelayRequestType::SignIn) {
    // There is no player to charge yet, so sign-ins are limited by source address.
    if (!BucketOf(signIns_, connection.sourceHost, config_.signInBurst, config_.signInsPerSecond).TryTake(now)) {
      Refuse(id, request, RelayStatus::LimitExceeded);
      return;
    }
    response.playerId = MakePlayerId();
    response.token = IssueToken(config_.signingKey, response.playerId, config_.wallSeconds());
    ++stats_.signIns;
    Respond(id, response);
    return;
  }

  const std::optional<std::string> player = PlayerOf(request.token);
  if (!player) {
    Refuse(id, request, RelayStatus::Unauthorized);
    return;
  }

  switch (request.type) {
    case RelayRequestType::CreateAllocation: CreateAllocation(id, connection, request, *player); return;
    case RelayRequestType::GetJoinCode: {
      auto allocation = allocations_.find(request.allocationId);
      // Another player's allocation gets the same answer as an unknown id, so the caller does not
      // learn that it exists.
      if (allocation == allocations_.end() || allocation->second.ownerPlayerId != *player) {
        Refuse(id, request, RelayStatus::NotFound);
        return;
      }
      response.joinCode = allocation->second.joinCode;
      Respond(id, response);
      return;
    }
    case RelayRequestType::JoinAllocation: RequestJoin(id, connection, request, *player); return;
    // Answered before the switch; the case only completes the enumeration.
    case RelayRequestType::SignIn: return;
  }
}

// Checks the limits, claims a code, then records the allocation. The claim comes after the limits
// so that a request refused by them leaves nothing behind in the directory.
void RelayService::CreateAllocation(ConnectionId id, const Connection& connection, const RelayRequest& request,
                                    const std::string& player) {
  if (request.maxConnections < 1 || request.maxConnections > config_.maxConnectionsPerAllocation) {
    Refuse(id, request, RelayStatus::InvalidArgument);
    return;
  }
  // operator[] inserts a zero count for a newcomer, which is why the refusal path below erases
  // zero entries. References into an unordered_map survive rehashing, so both stay valid until the
  // increments.
  std::size_t& owned = allocationsPerPlayer_[player];
  std::size_t& ownedHere = allocationsPerAddress_[connection.sourceHost];
  Allocation a;
  // The id has to exist before the code is claimed, because the claim records which allocation the
  // code belongs to.
  a.id = NewGuid();
  RelayStatus refusal = RelayStatus::Ok;
  if (owned >= config_.maxAllocationsPerPlayer || ownedHere >= config_.maxAllocationsPerAddress ||
      allocations_.size() >= config_.maxAllocations) {
    refusal = RelayStatus::LimitExceeded;
  } else {
    try {
      a.joinCode = ClaimNewJoinCode(a.id);
      // An empty code means every attempt collided, which is reported differently from an
      // unreachable directory.
      if (a.joinCode.empty()) refusal = RelayStatus::Internal;
    } catch (const RedisError&) {
      refusal = RelayStatus::Unavailable;
    }
  }
  if (refusal != RelayStatus::Ok) {
    if (owned == 0) allocationsPerPlayer_.erase(player);
    if (ownedHere == 0) allocationsPerAddress_.erase(connection.sourceHost);
    Refuse(id, request, refusal);
    return;
  }
  a.ownerPlayerId = player;
  a.ownerAddress = connection.sourceHost;
  a.hostConnectionData = NewConnectionData();
  a.maxConnections = request.maxConnections;
  a.created = clock_.Now();
  ++owned;
  ++ownedHere;
  allocationByCode_[a.joinCode] = a.id;
  RelayResponse response;
  response.requestId = request.requestId;
  response.type = request.type;
  response.allocationId = a.id;
  response.connectionData = a.hostConnectionData;
  response.region = "local";
  // The response has copied what it needs by now. Using a.id as the key next to std::move(a) works
  // because the pair constructs its key before its value, and the cast alone moves nothing.
  allocations_.emplace(a.id, std::move(a));
  ++stats_.allocationsCreated;
  Respond(id, response);
}

// Draws codes until one is free and returns an empty string when the attempts run out. Local codes
// are checked first, which saves asking the directory about a code already in use here. A
// RedisError passes through to the caller.
std::string RelayService::ClaimNewJoinCode(const std::string& allocationId) {
  for (int attempt = 0; attempt < kJoinCodeAttempts; ++attempt) {
    std::string code = MakeJoinCode();
    if (allocationByCode_.count(code)) continue;
    if (directory_ == nullptr || directory_->Claim(code, allocationId)) return code;
  }
  spdlog::error("found no free join code in {} attempts", kJoinCodeAttempts);
  return {};
}

std::vector<SharedBucket> RelayService::FailedJoinBuckets(const std::string& player, std::uint32_t address) const {
  return {{"failed-joins:player:" + player, config_.failedJoinBurst, config_.failedJoinsPerSecond},
          {"failed-joins:address:" + AddressText(address), config_.failedJoinAddressBurst,
           config_.failedJoinsPerAddressPerSecond}};
}

// Only looks and takes nothing, so right codes cost no allowance. BucketOf may create a bucket on
// the way; Tick drops it again once it is full.
bool RelayService::JoinFailuresUsedUpHere(const std::string& player, std::uint32_t address) {
  const TimePoint now = clock_.Now();
  return BucketOf(failedJoinsPerPlayer_, player, config_.failedJoinBurst, config_.failedJoinsPerSecond).Empty(now) ||
         BucketOf(failedJoinsPerAddress_, address, config_.failedJoinAddressBurst,
                  config_.failedJoinsPerAddressPerSecond)
             .Empty(now);
}

// Charges the player and the address together for one wrong code. The results are ignored because
// the decision to refuse is made at the start of the next attempt.
void RelayService::CountFailedJoin(const std::string& player, std::uint32_t address) {
  ++stats_.failedJoins;
  if (directory_ != nullptr) {
    directory_->TakeShared(FailedJoinBuckets(player, address));
    return;
  }
  const TimePoint now = clock_.Now();
  BucketOf(failedJoinsPerPlayer_, player, config_.failedJoinBurst, config_.failedJoinsPerSecond).TryTake(now);
  BucketOf(failedJoinsPerAddress_, address, config_.failedJoinAddressBurst, config_.failedJoinsPerAddressPerSecond)
      .TryTake(now);
}

// Checks the failure allowances, finds the code here or on another node, and reserves a slot. The
// reservation holds a place but connects nothing; HandleBind does that when the connection data
// comes back.
void RelayService::RequestJoin(ConnectionId id, const Connection& connection, const RelayRequest& request,
                               const std::string& player) {
  const TimePoint now = clock_.Now();
  try {
    // Once a player or an address has used up its failures, even a right code is refused for a while:
    // guessing cannot be told from playing, so guessing must not pay. Player ids cost only a sign-in,
    // so the address's allowance also holds for players who have not failed yet.
    // With a directory, where the code is held is asked along with the allowances, in one round trip.
    JoinLookup lookup;
    if (directory_ != nullptr) {
      lookup = directory_->LookUpJoin(request.joinCode, FailedJoinBuckets(player, connection.sourceHost));
    } else {
      lookup.anyBucketEmpty = JoinFailuresUsedUpHere(player, connection.sourceHost);
    }
    if (lookup.anyBucketEmpty) {
      Refuse(id, request, RelayStatus::LimitExceeded);
      return;
    }
    if (!allocationByCode_.count(request.joinCode)) {  // exact: "abcdef" is not "ABCDEF"
      const std::optional<DirectoryEntry>& elsewhere = lookup.entry;
      // A directory entry that names this node although the code is unknown here must not produce
      // a redirect, which would send the client back to the same place. It is treated as a wrong
      // code.
      if (elsewhere && elsewhere->nodeAddress != directory_->NodeAddress()) {
        RelayResponse moved;
        moved.requestId = request.requestId;
        moved.type = request.type;
        moved.status = RelayStatus::Moved;
        moved.nodeAddress = elsewhere->nodeAddress;
        Respond(id, moved);
        return;
      }
      // Stays inside the try block because charging the shared buckets can throw; the player then
      // hears Unavailable instead of NotFound.
      CountFailedJoin(player, connection.sourceHost);
      Refuse(id, request, RelayStatus::NotFound);
      return;
    }
  } catch (const RedisError&) {
    Refuse(id, request, RelayStatus::Unavailable);
    return;
  }
  const auto code = allocationByCode_.find(request.joinCode);
  // at() finds its entry because codes and allocations are added and removed together.
  Allocation& a = allocations_.at(code->second);
  // Reserved and bound slots both count. With maxConnections 2, one bound client and one pending
  // reservation, a third join gets Full until the client leaves or Tick drops the reservation.
  // Full is not charged as a failed join.
  if (a.slots.size() >= a.maxConnections) {
    Refuse(id, request, RelayStatus::Full);
    return;
  }
  Slot slot;
  slot.playerId = player;
  slot.connectionData = NewConnectionData();
  slot.reserved = now;
  RelayResponse response;
  response.requestId = request.requestId;
  response.type = request.type;
  response.allocationId = a.id;
  response.connectionData = slot.connectionData;
  response.hostConnectionData = a.hostConnectionData;
  a.slots.push_back(std::move(slot));
  Respond(id, response);
}

// Ties a connection to an allocation. The connection data decides the role: the host's own value
// makes it the host, a reserved slot's value makes it a client.
void RelayService::HandleBind(ConnectionId id, Connection& connection, const RelayBind& bind) {
  RelayBindResult result;
  auto refuse = [&](RelayStatus status) {
    result.status = status;
    SendControl(id, result);
  };
  // A connection binds at most once at a time, since its single allocationId, role and peerId
  // drive forwarding and cleanup.
  if (!connection.allocationId.empty()) return refuse(RelayStatus::InvalidArgument);
  const std::optional<std::string> player = PlayerOf(bind.token);
  if (!player) return refuse(RelayStatus::Unauthorized);
  auto allocation = allocations_.find(bind.allocationId);
  if (allocation == allocations_.end()) return refuse(RelayStatus::NotFound);
  Allocation& a = allocation->second;

  if (bind.connectionData == a.hostConnectionData) {
    if (a.ownerPlayerId != *player) return refuse(RelayStatus::Unauthorized);
    if (a.host != 0) return refuse(RelayStatus::InvalidArgument);
    a.host = id;
    connection.allocationId = a.id;
    connection.isHost = true;
    result.isHost = true;
    SendControl(id, result);
    return;
  }
  auto slot = std::find_if(a.slots.begin(), a.slots.end(), [&](const Slot& s) {
    // The unbound check lets a reservation be used once, and the player check stops someone else's
    // token from using it.
    return s.connection == 0 && s.connectionData == bind.connectionData && s.playerId == *player;
  });
  if (slot == a.slots.end()) return refuse(RelayStatus::NotFound);
  // The slot is left untouched, so the client may try again once the host has bound, as long as
  // its reservation lasts.
  if (a.host == 0) return refuse(RelayStatus::HostNotConnected);
  slot->connection = id;
  // Ids count up from 1 and are not handed back when a client leaves, so a late packet for a
  // departed peer does not reach its successor.
  slot->peerId = a.nextPeerId++;
  a.peers[slot->peerId] = id;
  connection.allocationId = a.id;
  connection.isHost = false;
  connection.peerId = slot->peerId;
  result.peerId = slot->peerId;
  SendControl(id, result);
  SendControl(a.host, RelayPeerJoined{slot->peerId});
  outbox_.SetInMatch(id, true);
  // Only the step from no clients to one changes the host's state; later clients find it already
  // set.
  if (a.peers.size() == 1) outbox_.SetInMatch(a.host, true);
}

// Only asks for the close. Removing the peer, freeing its slot and telling the host are left to
// OnDisconnect. Requests from non-hosts and for unknown peers are ignored.
void RelayService::HandleKick(Connection& connection, std::uint32_t peer) {
  if (!connection.isHost) return;
  auto allocation = allocations_.find(connection.allocationId);
  if (allocation == allocations_.end()) return;
  auto target = allocation->second.peers.find(peer);
  if (target != allocation->second.peers.end()) outbox_.Close(target->second, CloseReason::Kicked);
}

void RelayService::Tick() {
  const TimePoint now = clock_.Now();
  std::vector<std::string> expired;
  for (auto& [id, a] : allocations_) {
    // Applies only while no host is bound, so a running match does not expire however old its
    // allocation is.
    if (a.host == 0 && now - a.created >= config_.unusedAllocationLifetime) {
      expired.push_back(id);
      continue;
    }
    std::erase_if(a.slots, [&](const Slot& slot) {
      return slot.connection == 0 && now - slot.reserved >= config_.joinReservationLifetime;
    });
  }
  // Ids were collected first because EndAllocation erases from the map that the loop above walks.
  for (const std::string& id : expired) {
    EndAllocation(id, CloseReason::AllocationExpired);
    ++stats_.allocationsExpired;
  }
  if (directory_ != nullptr && now - lastRefresh_ >= kClaimRefreshInterval) {
    // Set before the attempt, so a failure also waits a full interval. With a lifetime of 90
    // seconds the interval would be 30, and a refresh that fails at 30 is followed by one at about
    // 60.
    lastRefresh_ = now;
    RefreshClaims();
  }
  // A full bucket holds nothing worth remembering.
  std::erase_if(failedJoinsPerAddress_, [&](const auto& entry) { return entry.second.Full(now); });
  std::erase_if(failedJoinsPerPlayer_, [&](const auto& entry) { return entry.second.Full(now); });
  std::erase_if(signIns_, [&](const auto& entry) { return entry.second.Full(now); });
}

void RelayService::RefreshClaims() {
  std::vector<std::pair<std::string, std::string>> claims;
  claims.reserve(allocations_.size());
  for (const auto& [id, a] : allocations_) claims.emplace_back(a.joinCode, id);
  try {
    directory_->Refresh(claims);
  } catch (const RedisError&) {
    // The connection has logged the loss; the next refresh tries again, well before the claims expire.
  }
}

// Closes the members, withdraws the code and gives back the owner's counts. The allocation is
// erased last because a refers into the map until then.
void RelayService::EndAllocation(const std::string& allocationId, CloseReason reason) {
  auto allocation = allocations_.find(allocationId);
  if (allocation == allocations_.end()) return;
  Allocation& a = allocation->second;
  for (const auto& [peerId, connectionId] : a.peers) {
    auto connection = connections_.find(connectionId);
    // Cleared before the close so that the later OnDisconnect returns early instead of treating
    // this as one client leaving a live allocation.
    if (connection != connections_.end()) connection->second.allocationId.clear();
    outbox_.Close(connectionId, reason);
  }
  // With HostLeft the host's connection is already gone, so there is nothing to clear or close.
  if (a.host != 0 && reason != CloseReason::HostLeft) {
    auto host = connections_.find(a.host);
    if (host != connections_.end()) host->second.allocationId.clear();
    outbox_.Close(a.host, reason);
  }
  allocationByCode_.erase(a.joinCode);
  if (directory_ != nullptr) {
    try {
      directory_->Release(a.joinCode, a.id);
    } catch (const RedisError&) {
      // Unreleased, the claim expires by itself.
    }
  }
  auto owned = allocationsPerPlayer_.find(a.ownerPlayerId);
  // Mirrors the increments in CreateAllocation; an entry that reaches zero is erased so the maps
  // hold only current owners.
  if (owned != allocationsPerPlayer_.end() && --owned->second == 0) allocationsPerPlayer_.erase(owned);
  auto ownedHere = allocationsPerAddress_.find(a.ownerAddress);
  if (ownedHere != allocationsPerAddress_.end() && --ownedHere->second == 0) allocationsPerAddress_.erase(ownedHere);
  allocations_.erase(allocation);
  if (reason == CloseReason::HostLeft) ++stats_.allocationsEnded;
}

void RelayService::Malformed(ConnectionId id, Connection& connection) {
  ++stats_.droppedMalformed;
  // Equality rather than "greater than" asks for the close just once, however many bad packets
  // follow. With maxMalformed 3, the fourth one triggers it.
  if (++connection.malformed == config_.maxMalformed + 1) outbox_.Close(id, CloseReason::Abuse);
}

void RelayService::Respond(ConnectionId id, const RelayResponse& response) { SendControl(id, response); }

void RelayService::Refuse(ConnectionId id, const RelayRequest& request, RelayStatus status) {
  ++stats_.requestsRefused;
  RelayResponse response;
  response.requestId = request.requestId;
  response.type = request.type;
  response.status = status;
  SendControl(id, response);
}

// Sends on channel 0, reliably; a message that fails to encode is not sent. The next message
// overwrites scratch_, so the outbox must not hold on to the bytes after Send returns.
void RelayService::SendControl(ConnectionId id, const RelayMessage& message) {
  scratch_.Clear();
  if (EncodeRelayMessage(message, scratch_)) outbox_.Send(id, 0, true, scratch_.Bytes());
}

std::optional<std::string> RelayService::PlayerOf(const std::string& token) const {
  return VerifyToken(config_.signingKey, token, config_.wallSeconds(), config_.tokenLifetime.count());
}

// Formats 16 random bytes, six bits of which are fixed by the version and variant. For example,
// 0xAB in b[6] becomes 0x4B and 0xFF in b[8] becomes 0xBF. The buffer holds 32 digits, 4 hyphens
// and the terminator.
std::string RelayService::NewGuid() const {
  std::uint8_t b[16];
  RandomBytes(b, sizeof b);
  b[6] = static_cast<std::uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<std::uint8_t>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  char text[37];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

// Finds the key's bucket or creates it on first use. Burst and rate matter only at creation; an
// existing bucket keeps its own.
template <class Key>
TokenBucket& RelayService::BucketOf(std::unordered_map<Key, TokenBucket>& buckets, const Key& key, double burst,
                                    double perSecond) {
  auto it = buckets.find(key);
  if (it == buckets.end()) it = buckets.emplace(key, TokenBucket(burst, perSecond, clock_.Now())).first;
  return it->second;
}

}  // namespace relay
