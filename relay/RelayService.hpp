#pragma once
// The relay service's logic, apart from any socket: sign-in, allocations with join codes, binding of
// data connections, forwarding between an allocation's host and its joined clients, lifetimes and
// abuse limits. RelayServer feeds it ENet's events; tests feed it directly with a ManualClock.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "netcode/codec/ByteWriter.hpp"
#include "netcode/codec/Clock.hpp"
#include "netcode/codec/RelayMessages.hpp"
#include "relay/JoinCodeDirectory.hpp"
#include "relay/RelayConfig.hpp"
#include "relay/TokenBucket.hpp"

namespace relay {

using ConnectionId = std::uint32_t;

using CloseReason = netcode::RelayCloseReason;

// Where the service's output goes.
class RelayOutbox {
 public:
  virtual ~RelayOutbox() = default;
  virtual void Send(ConnectionId to, std::uint8_t channel, bool reliable, std::span<const std::uint8_t> bytes) = 0;
  // Closes after what is already queued for the connection.
  virtual void Close(ConnectionId who, CloseReason reason) = 0;
  // Whether the connection is now in a running match (a bound host with a bound client, or such a
  // client), which holds it to the short silence limit; outside one it may keep alive slowly.
  virtual void SetInMatch(ConnectionId who, bool inMatch) = 0;
};

struct RelayStats {
  std::uint64_t packetsForwarded = 0;
  std::uint64_t bytesForwarded = 0;
  std::uint64_t droppedOversized = 0;
  std::uint64_t droppedRateLimited = 0;
  std::uint64_t droppedMalformed = 0;
  std::uint64_t droppedUnrouted = 0;
  std::uint64_t requests = 0;
  std::uint64_t requestsRefused = 0;
  std::uint64_t signIns = 0;
  std::uint64_t allocationsCreated = 0;
  std::uint64_t allocationsExpired = 0;
  std::uint64_t allocationsEnded = 0;
  std::uint64_t failedJoins = 0;
};

class RelayService {
 public:
  // With a directory the node shares join codes and join limits with the other nodes on its Redis; it
  // must outlive the service. Without one the node keeps them to itself.
  RelayService(RelayConfig config, const netcode::Clock& clock, RelayOutbox& outbox,
               JoinCodeDirectory* directory = nullptr);

  // sourceHost identifies the sender's address (an IPv4 address) for the per-address limits.
  void OnConnect(ConnectionId connection, std::uint32_t sourceHost);
  void OnDisconnect(ConnectionId connection);
  void OnPacket(ConnectionId connection, std::uint8_t channel, bool reliable, std::span<const std::uint8_t> bytes);
  // Ends expired allocations and reservations and forgets idle rate limits; call it now and then.
  void Tick();

  const RelayStats& Stats() const { return stats_; }
  std::size_t AllocationCount() const { return allocations_.size(); }
  std::size_t ConnectionCount() const { return connections_.size(); }
  const RelayConfig& Config() const { return config_; }

 private:
  struct Slot {
    std::string playerId;
    std::vector<std::uint8_t> connectionData;
    netcode::TimePoint reserved{};
    ConnectionId connection = 0;  // 0 until bound
    std::uint32_t peerId = 0;
  };
  struct Allocation {
    std::string id;
    std::string joinCode;
    std::string ownerPlayerId;
    std::uint32_t ownerAddress = 0;
    std::vector<std::uint8_t> hostConnectionData;
    std::uint32_t maxConnections = 1;
    netcode::TimePoint created{};
    ConnectionId host = 0;  // 0 until the host binds
    std::vector<Slot> slots;
    std::uint32_t nextPeerId = 1;
    std::unordered_map<std::uint32_t, ConnectionId> peers;  // bound clients by peer id
  };
  struct Connection {
    std::uint32_t sourceHost = 0;
    TokenBucket requests;
    TokenBucket packets;
    std::uint32_t malformed = 0;
    std::string allocationId;  // empty until bound
    bool isHost = false;
    std::uint32_t peerId = 0;
  };

  void HandleControl(ConnectionId id, Connection& connection, std::span<const std::uint8_t> bytes);
  void HandleRequest(ConnectionId id, Connection& connection, const netcode::RelayRequest& request);
  void HandleBind(ConnectionId id, Connection& connection, const netcode::RelayBind& bind);
  void HandleKick(Connection& connection, std::uint32_t peer);
  void Forward(ConnectionId id, Connection& connection, std::uint8_t channel, bool reliable,
               std::span<const std::uint8_t> bytes);
  void Malformed(ConnectionId id, Connection& connection);
  void Respond(ConnectionId id, const netcode::RelayResponse& response);
  void Refuse(ConnectionId id, const netcode::RelayRequest& request, netcode::RelayStatus status);
  void SendControl(ConnectionId id, const netcode::RelayMessage& message);
  std::optional<std::string> PlayerOf(const std::string& token) const;
  void EndAllocation(const std::string& allocationId, CloseReason reason);
  std::string NewGuid() const;
  template <class Key>
  TokenBucket& BucketOf(std::unordered_map<Key, TokenBucket>& buckets, const Key& key, double burst, double perSecond);
  void RequestJoin(ConnectionId id, const Connection& connection, const netcode::RelayRequest& request,
                   const std::string& player);
  void CreateAllocation(ConnectionId id, const Connection& connection, const netcode::RelayRequest& request,
                        const std::string& player);
  // A join code no allocation here or (with a directory) on any node has, and that no node holds.
  std::string ClaimNewJoinCode(const std::string& allocationId);
  // The player's and the address's allowances of failed joins, as shared with the other nodes.
  std::vector<SharedBucket> FailedJoinBuckets(const std::string& player, std::uint32_t address) const;
  // Whether the player or the address has used up its failed joins on a node on its own.
  bool JoinFailuresUsedUpHere(const std::string& player, std::uint32_t address);
  // Throws RedisError with a directory.
  void CountFailedJoin(const std::string& player, std::uint32_t address);
  void RefreshClaims();

  RelayConfig config_;
  const netcode::Clock& clock_;
  RelayOutbox& outbox_;
  JoinCodeDirectory* directory_;
  netcode::TimePoint lastRefresh_{};
  std::unordered_map<ConnectionId, Connection> connections_;
  std::map<std::string, Allocation> allocations_;
  std::unordered_map<std::string, std::string> allocationByCode_;
  std::unordered_map<std::string, std::size_t> allocationsPerPlayer_;
  std::unordered_map<std::uint32_t, std::size_t> allocationsPerAddress_;
  std::unordered_map<std::uint32_t, TokenBucket> failedJoinsPerAddress_;
  std::unordered_map<std::string, TokenBucket> failedJoinsPerPlayer_;
  std::unordered_map<std::uint32_t, TokenBucket> signIns_;
  netcode::ByteWriter scratch_;
  RelayStats stats_;
};

}  // namespace relay
