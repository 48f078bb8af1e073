#pragma once
// The relay service on an ENet host: one UDP port carries control requests (channel 0) and forwarded
// data (channels 1..4) from every player. Single-threaded: Run() or ServiceOnce() on one thread.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "netcode/codec/Clock.hpp"
#include "relay/ConnectGate.hpp"
#include "relay/ConnectionIdCounter.hpp"
#include "relay/RelayService.hpp"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetEvent ENetEvent;

namespace relay {

inline constexpr std::uint16_t kDefaultRelayPort = 7778;

struct RelayServerSettings {
  std::string bindAddress = "127.0.0.1";
  std::uint16_t port = kDefaultRelayPort;  // 0: any free port (see Port())
  std::size_t maxPeers = 4095;             // ENet's ceiling
  // ENet peers (connected or connecting) one IPv4 address may hold: a NAT of players, two each.
  std::size_t maxPeersPerAddress = 64;
  // Which CONNECTs reach ENet at all, and how many half-open connections there may be.
  ConnectGateConfig gate;
  // The first connection id handed out (tests start it near the 32-bit wrap).
  ConnectionId firstConnectionId = 1;
  // A peer in a running match unheard this long (not even an acknowledgement of the relay's keep-alive)
  // is taken for gone, and whoever it played with is told. The window opens no earlier than the match.
  Duration peerTimeout = netcode::kPeerTimeout;
  // The same for a peer in no running match (the lobby's connection, a host waiting for its friend),
  // which keeps alive slowly: idle peers then cost the relay little more than none.
  Duration idlePeerTimeout = netcode::kIdlePeerTimeout;
  // The relay pings a peer in a match only after it has been silent this long (an idle one after half
  // its window). The games send their own keep-alives, so a healthy peer costs no ping of the relay's
  // (each is a wake-up and a pass over every peer); a silent one is still pinged well before the time-out.
  Duration keepAliveInterval = std::chrono::milliseconds(1000);
  // The one socket carries every player's traffic: a buffer this large rides out the relay's thread
  // being descheduled for a while instead of dropping datagrams (ENet asks for 256 KB; the system's
  // ceiling, net.core.rmem_max and wmem_max, caps it).
  int socketBufferBytes = 4 * 1024 * 1024;
  // After traffic, Run() polls without sleeping for this long before it blocks again: a packet that
  // arrives meanwhile is forwarded without the wake-up delay of a blocked thread. 0 always blocks.
  Duration spinAfterTraffic{0};
  RelayConfig config;
  // Join codes and join limits shared with the other nodes on one Redis; none for a node on its own.
  // Must outlive the server.
  JoinCodeDirectory* directory = nullptr;
};

class RelayServer final : private RelayOutbox {
 public:
  explicit RelayServer(RelayServerSettings settings, const netcode::Clock& clock = netcode::SteadyClock::Instance());
  ~RelayServer() override;
  RelayServer(const RelayServer&) = delete;
  RelayServer& operator=(const RelayServer&) = delete;

  bool Start(std::string& error);
  std::uint16_t Port() const { return port_; }
  // Waits up to `wait` for traffic, handles all that arrived, sends the answers. True if anything arrived.
  bool ServiceOnce(std::chrono::milliseconds wait);
  // Services until `stop` is set, then stops.
  void Run(const std::atomic<bool>& stop);
  // Tells every connection the relay is going, briefly waits for that to go out, closes the port.
  void Stop();

  const RelayService& Service() const { return service_; }
  const RelayStats& Stats() const { return service_.Stats(); }

 private:
  void Send(ConnectionId to, std::uint8_t channel, bool reliable, std::span<const std::uint8_t> bytes) override;
  void Close(ConnectionId who, CloseReason reason) override;
  void SetInMatch(ConnectionId who, bool inMatch) override;
  void Handle(const void* enetEvent);
  // ENet's intercept: every datagram passes the gate before ENet reads it.
  static int Intercept(ENetHost* host, ENetEvent* event);
  int Screen();
  // Resets half-open peers whose proof has lapsed, so they give their slot back.
  void SweepHalfOpen();
  // Peers in a match on every sweep, idle ones too when idleToo.
  void SweepSilent(bool idleToo);

  RelayServerSettings settings_;
  const netcode::Clock& clock_;
  RelayService service_;
  ConnectGate gate_;
  bool enetReady_ = false;
  ENetHost* host_ = nullptr;
  std::uint16_t port_ = 0;
  struct Peer {
    ENetPeer* enet = nullptr;
    bool inMatch = false;
    std::uint32_t inMatchSince = 0;  // ENet's service time when its match started
  };
  std::unordered_map<ConnectionId, Peer> peers_;
  std::unordered_set<ConnectionId> inMatch_;  // the peers_ whose inMatch is set
  ConnectionIdCounter connectionIds_;
  netcode::TimePoint lastTick_{};
  netcode::TimePoint lastSilenceSweep_{};
  netcode::TimePoint lastIdleSilenceSweep_{};
};

}  // namespace relay
