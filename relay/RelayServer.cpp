#include "relay/RelayServer.hpp"

#include <enet/enet.h>
#include <enet/time.h>

#include <thread>
#include <vector>

#include "netcode/codec/RelayMessages.hpp"

namespace relay {

namespace {
constexpr std::uint8_t kChannels = 5;  // control + four data channels
constexpr std::size_t kMaxEnetPacket = 8 * 1024;
// How often the relay looks for peers in a match that have gone silent, and for idle ones (whose limit
// is long, and who are most of the peers).
constexpr auto kSilenceSweepInterval = std::chrono::milliseconds(100);
constexpr auto kIdleSilenceSweepInterval = std::chrono::seconds(1);

ConnectionId IdOf(const ENetPeer* peer) {
  return static_cast<ConnectionId>(reinterpret_cast<std::uintptr_t>(peer->data));
}

enet_uint32 Millis(Duration duration) {
  return static_cast<enet_uint32>(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
}
}  // namespace

RelayServer::RelayServer(RelayServerSettings settings, const netcode::Clock& clock)
    : settings_(std::move(settings)),
      clock_(clock),
      service_(settings_.config, clock, *this, settings_.directory),
      gate_(settings_.gate, clock),
      connectionIds_(settings_.firstConnectionId) {}

RelayServer::~RelayServer() {
  Stop();
  if (enetReady_) enet_deinitialize();
}

bool RelayServer::Start(std::string& error) {
  // Keeps ENet's initialisation to one call when Start is tried again after a failure, to match
  // the single deinitialize in the destructor.
  if (!enetReady_) {
    if (enet_initialize() != 0) {
      error = "cannot initialise ENet";
      return false;
    }
    enetReady_ = true;
  }
  ENetAddress address{};
  if (enet_address_set_host_ip(&address, settings_.bindAddress.c_str()) != 0) {
    error = "not an IPv4 address: " + settings_.bindAddress;
    return false;
  }
  address.port = settings_.port;
  host_ = enet_host_create(&address, settings_.maxPeers, kChannels, 0, 0);
  if (!host_) {
    error = "cannot listen on " + settings_.bindAddress + ":" + std::to_string(settings_.port);
    return false;
  }
  // ENet would otherwise reassemble packets of up to 32 MB for anyone who asks.
  host_->maximumPacketSize = kMaxEnetPacket;
  // ENet counts peers per address against this (by default it allows 4,095 from one address).
  host_->duplicatePeers = settings_.maxPeersPerAddress;
  // ENet's callbacks carry no user pointer; the compressor's context is the one field of the host that
  // ENet leaves alone while no compressor functions are set (and the relay sets none).
  host_->compressor.context = this;
  host_->intercept = &RelayServer::Intercept;
  enet_socket_set_option(host_->socket, ENET_SOCKOPT_RCVBUF, settings_.socketBufferBytes);
  enet_socket_set_option(host_->socket, ENET_SOCKOPT_SNDBUF, settings_.socketBufferBytes);
  ENetAddress bound{};
  enet_socket_get_address(host_->socket, &bound);
  // With port 0 the system picks a free port, so the real one is read back from the socket.
  port_ = bound.port;
  lastTick_ = clock_.Now();
  return true;
}

bool RelayServer::ServiceOnce(std::chrono::milliseconds wait) {
  if (!host_) return false;
  ENetEvent event;
  int result = enet_host_service(host_, &event, static_cast<enet_uint32>(wait.count()));
  const bool active = result > 0;
  // Every call of enet_host_service passes over all peers twice; the events it has already read are
  // taken without, and whatever arrives meanwhile is read on the next round.
  while (result > 0 && host_) {
    Handle(&event);
    result = enet_host_check_events(host_, &event);
  }
  // Half-open peers whose entries gave way to newer proofs leave at once, not at the next tick.
  if (host_ && gate_.TakeEvictions()) SweepHalfOpen();
  bool mayHaveQueued = active;
  if (host_ && clock_.Now() - lastSilenceSweep_ >= kSilenceSweepInterval) {
    const bool idleToo = clock_.Now() - lastIdleSilenceSweep_ >= kIdleSilenceSweepInterval;
    lastSilenceSweep_ = clock_.Now();
    if (idleToo) lastIdleSilenceSweep_ = lastSilenceSweep_;
    SweepSilent(idleToo);
    mayHaveQueued = true;
  }
  if (host_ && clock_.Now() - lastTick_ >= std::chrono::milliseconds(500)) {
    lastTick_ = clock_.Now();
    service_.Tick();
    gate_.Tick();
    SweepHalfOpen();
    mayHaveQueued = true;
  }
  // A flush is another pass over every peer; after a quiet wait there is nothing to send that the next
  // round's own pass would not.
  if (host_ && mayHaveQueued) enet_host_flush(host_);
  return active;
}

void RelayServer::Handle(const void* raw) {
  const ENetEvent& event = *static_cast<const ENetEvent*>(raw);
  switch (event.type) {
    case ENET_EVENT_TYPE_CONNECT: {
      const ConnectionId id = connectionIds_.Next([this](ConnectionId taken) { return peers_.count(taken) > 0; });
      gate_.Connected({event.peer->address.host, event.peer->address.port});
      event.peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
      const enet_uint32 timeout = Millis(settings_.peerTimeout);
      // ENet's own reckoning, from reliable packets left unanswered through its ever longer resend
      // intervals, is only the backstop: the silence sweep notices a dead peer first.
      enet_peer_timeout(event.peer, 0, timeout * 2, timeout * 4);
      // Every peer starts outside a match.
      enet_peer_ping_interval(event.peer, Millis(settings_.idlePeerTimeout / 2));
      peers_[id] = Peer{event.peer};
      service_.OnConnect(id, event.peer->address.host);
      break;
    }
    case ENET_EVENT_TYPE_RECEIVE: {
      const bool reliable = (event.packet->flags & ENET_PACKET_FLAG_RELIABLE) != 0;
      service_.OnPacket(IdOf(event.peer), event.channelID, reliable,
                        {event.packet->data, event.packet->dataLength});
      enet_packet_destroy(event.packet);
      break;
    }
    case ENET_EVENT_TYPE_DISCONNECT: {
      const ConnectionId id = IdOf(event.peer);
      peers_.erase(id);
      inMatch_.erase(id);
      service_.OnDisconnect(id);
      break;
    }
    case ENET_EVENT_TYPE_NONE: break;
  }
}

int RelayServer::Intercept(ENetHost* host, ENetEvent*) {
  return static_cast<RelayServer*>(host->compressor.context)->Screen();
}

// Returning 1 tells ENet that the datagram is dealt with, 0 that it should process it as usual.
int RelayServer::Screen() {
  const SourceAddress from{host_->receivedAddress.host, host_->receivedAddress.port};
  const ConnectGate::Verdict verdict = gate_.Filter(from, {host_->receivedData, host_->receivedDataLength});
  switch (verdict.kind) {
    case ConnectGate::Verdict::Kind::Pass: return 0;
    case ConnectGate::Verdict::Kind::Drop: return 1;
    case ConnectGate::Verdict::Kind::Reply: {
      // The initialiser follows ENet's Unix layout, data before length. Sending only reads the
      // bytes, so casting away const does no harm.
      ENetBuffer buffer{const_cast<std::uint8_t*>(verdict.reply.data()), verdict.reply.size()};
      enet_socket_send(host_->socket, &host_->receivedAddress, &buffer, 1);
      return 1;
    }
  }
  return 1;
}

void RelayServer::SweepHalfOpen() {
  for (ENetPeer* peer = host_->peers; peer < host_->peers + host_->peerCount; ++peer) {
    if (peer->state == ENET_PEER_STATE_ACKNOWLEDGING_CONNECT &&
        !gate_.MayStayHalfOpen({peer->address.host, peer->address.port})) {
      // A reset raises no event and tells the other side nothing; peers_ needs no change, as a
      // half-open peer is not in it yet.
      enet_peer_reset(peer);
    }
  }
}

// A live peer keeps alive on its own, and the relay pings one that has gone quiet: one that has answered
// nothing for its limit is gone (switched off, out of coverage), and its partner hears so at once rather
// than after ENet's resend intervals have run out. A peer whose match has just started may have been
// quiet for long at the idle beat; its window opens with the match.
void RelayServer::SweepSilent(bool idleToo) {
  const enet_uint32 matchLimit = Millis(settings_.peerTimeout);
  const enet_uint32 idleLimit = Millis(settings_.idlePeerTimeout);
  std::vector<ConnectionId> silent;
  const auto check = [&](ConnectionId id, const Peer& peer) {
    enet_uint32 heard = peer.enet->lastReceiveTime;
    if (peer.inMatch && ENET_TIME_LESS(heard, peer.inMatchSince)) heard = peer.inMatchSince;
    if (ENET_TIME_DIFFERENCE(host_->serviceTime, heard) >= (peer.inMatch ? matchLimit : idleLimit)) {
      silent.push_back(id);
    }
  };
  if (idleToo) {
    for (const auto& [id, peer] : peers_) check(id, peer);
  } else {
    for (const ConnectionId id : inMatch_) check(id, peers_.at(id));
  }
  for (const ConnectionId id : silent) {
    const auto it = peers_.find(id);
    if (it == peers_.end()) continue;
    ENetPeer* const peer = it->second.enet;
    peers_.erase(it);
    inMatch_.erase(id);
    enet_peer_reset(peer);
    service_.OnDisconnect(id);
  }
}

void RelayServer::Run(const std::atomic<bool>& stop) {
  // An hour back, so the loop starts out idle. After traffic it polls without waiting for
  // spinAfterTraffic, which trades processor time for latency; when idle, a wait of at most 5 ms
  // also bounds how late the stop flag is seen.
  auto lastTraffic = std::chrono::steady_clock::now() - std::chrono::hours(1);
  while (!stop.load(std::memory_order_relaxed)) {
    const auto now = std::chrono::steady_clock::now();
    const bool spinning = now - lastTraffic < settings_.spinAfterTraffic;
    if (ServiceOnce(std::chrono::milliseconds(spinning ? 0 : 5))) lastTraffic = now;
  }
  Stop();
}

void RelayServer::Stop() {
  if (!host_) return;
  for (auto& [id, peer] : peers_) enet_peer_disconnect(peer.enet, static_cast<enet_uint32>(CloseReason::Shutdown));
  enet_host_flush(host_);
  // Give the notices a moment to be acknowledged, without waiting on peers that are gone.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  ENetEvent event;
  while (!peers_.empty() && std::chrono::steady_clock::now() < deadline) {
    if (enet_host_service(host_, &event, 10) > 0) {
      if (event.type == ENET_EVENT_TYPE_DISCONNECT) peers_.erase(IdOf(event.peer));
      if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
    }
  }
  peers_.clear();
  inMatch_.clear();
  enet_host_destroy(host_);
  host_ = nullptr;
}

void RelayServer::Send(ConnectionId to, std::uint8_t channel, bool reliable, std::span<const std::uint8_t> bytes) {
  auto it = peers_.find(to);
  if (it == peers_.end()) return;
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (packet && enet_peer_send(it->second.enet, channel, packet) != 0) enet_packet_destroy(packet);
}

void RelayServer::Close(ConnectionId who, CloseReason reason) {
  auto it = peers_.find(who);
  if (it != peers_.end()) enet_peer_disconnect_later(it->second.enet, static_cast<enet_uint32>(reason));
}

void RelayServer::SetInMatch(ConnectionId who, bool inMatch) {
  auto it = peers_.find(who);
  if (it == peers_.end()) return;
  Peer& peer = it->second;
  peer.inMatch = inMatch;
  peer.inMatchSince = host_->serviceTime;
  if (inMatch) {
    inMatch_.insert(who);
  } else {
    inMatch_.erase(who);
  }
  enet_peer_ping_interval(peer.enet, Millis(inMatch ? settings_.keepAliveInterval : settings_.idlePeerTimeout / 2));
}

}  // namespace relay
