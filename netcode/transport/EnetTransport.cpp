/*
 * Starts an ENet host as server or client, and turns what ENet reports into queued transport
 * events. Sends go straight to ENet; Pump does the rest: it services the host, moves a client from
 * connecting to running, checks the deadlines and flushes. peers_ holds connected peers from
 * ENet's connect event to its disconnect event or Close. Shutting down has two steps: StartClosing
 * asks for disconnects after the queued packets, and Pump calls Close once they are done or time
 * is up.
 */
#include "netcode/transport/EnetTransport.hpp"

#include <enet/enet.h>

#include "netcode/transport/EnetPeer.hpp"

namespace netcode {

namespace {

// The id travels in ENet's user pointer, so an event's peer yields it without a search of peers_.
PeerId IdOf(const ENetPeer* peer) { return static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(peer->data)); }

void SetId(ENetPeer* peer, PeerId id) { peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id)); }

}  // namespace

EnetTransport::EnetTransport(EnetTransportSettings settings, Clock& clock)
    : settings_(std::move(settings)), clock_(clock) {}

EnetTransport::~EnetTransport() { CloseGracefully(); }

// The counters belong to the host, so this reads 0 before a start and after Close.
std::uint64_t EnetTransport::SentBytes() const { return host_ ? host_->totalSentData : 0; }
std::uint64_t EnetTransport::SentDatagrams() const { return host_ ? host_->totalSentPackets : 0; }

void EnetTransport::SetConnectionData(const std::string& address, std::uint16_t port,
                                      const std::string& listenAddress) {
  settings_.address = address;
  settings_.port = port;
  settings_.listenAddress = listenAddress;
}

bool EnetTransport::StartServer() {
  if (state_ != TransportState::Idle || !library_.Ok()) return false;
  ENetAddress address{};
  const std::string& listen = settings_.listenAddress.empty() ? settings_.address : settings_.listenAddress;
  if (enet_address_set_host_ip(&address, listen.c_str()) != 0) {
    lastError_ = "not an IPv4 address: " + listen;
    return false;
  }
  address.port = settings_.port;
  host_ = enet_host_create(&address, settings_.maxPeers, settings_.channels, 0, 0);
  if (!host_) {
    lastError_ = "cannot listen on " + listen + ":" + std::to_string(settings_.port);
    return false;
  }
  // Port 0 lets the system pick one, so the real port is read back from the socket.
  ENetAddress bound{};
  enet_socket_get_address(host_->socket, &bound);
  boundPort_ = bound.port;
  isServer_ = true;
  state_ = TransportState::Running;
  return true;
}

bool EnetTransport::StartClient() {
  if (state_ != TransportState::Idle || !library_.Ok()) return false;
  ENetAddress address{};
  if (enet_address_set_host(&address, settings_.address.c_str()) != 0) {
    lastError_ = "cannot resolve " + settings_.address;
    return false;
  }
  address.port = settings_.port;
  host_ = enet_host_create(nullptr, 1, settings_.channels, 0, 0);
  if (!host_) {
    lastError_ = "cannot create a client socket";
    return false;
  }
  ENetPeer* server = enet_host_connect(host_, &address, settings_.channels, 0);
  if (!server) {
    // The state is still Idle here, and Close leaves it so: StartClient may be called again.
    Close();
    lastError_ = "cannot start connecting";
    return false;
  }
  SetId(server, kServerPeerId);
  SetPeerTimeout(server, settings_.peerTimeout);
  // Sends the connection request now instead of at the first Pump.
  enet_host_flush(host_);
  isServer_ = false;
  connectStarted_ = clock_.Now();
  state_ = TransportState::Connecting;
  return true;
}

bool EnetTransport::Send(PeerId peerId, std::uint8_t channel, std::span<const std::uint8_t> payload,
                         Delivery delivery) {
  if (state_ != TransportState::Running || channel >= settings_.channels || payload.size() > kMaxTransportPayload) {
    return false;
  }
  auto it = peers_.find(peerId);
  if (it == peers_.end()) return false;
  return SendPacket(it->second, channel, payload, delivery);
}

void EnetTransport::Pump() {
  if (!host_) return;
  ENetEvent event;
  // Close inside the loop destroys the host, hence the repeated check.
  while (host_ && enet_host_service(host_, &event, 0) > 0) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        if (isServer_) {
          if (state_ != TransportState::Running) {
            // A server that is closing takes no newcomers; the reset drops the peer without an
            // event.
            enet_peer_reset(event.peer);
            break;
          }
          const PeerId id = nextPeerId_++;
          SetId(event.peer, id);
          SetPeerTimeout(event.peer, settings_.peerTimeout);
          peers_[id] = event.peer;
          events_.push_back({TransportEventType::Connected, id, 0, {}, {}});
        } else if (state_ == TransportState::Connecting) {
          peers_[kServerPeerId] = event.peer;
          state_ = TransportState::Running;
          events_.push_back({TransportEventType::Connected, kServerPeerId, 0, {}, {}});
        }
        break;
      case ENET_EVENT_TYPE_RECEIVE:
        if (state_ == TransportState::Running) {
          events_.push_back({TransportEventType::Data, IdOf(event.peer), event.channelID,
                             {event.packet->data, event.packet->data + event.packet->dataLength}, {}});
        }
        // ENet hands over the packet with the event, so it is freed in any state; its bytes were
        // copied above if wanted.
        enet_packet_destroy(event.packet);
        break;
      case ENET_EVENT_TYPE_DISCONNECT: {
        const PeerId id = IdOf(event.peer);
        // For a client still connecting this means the attempt failed, not that a connection
        // ended.
        if (!isServer_ && state_ == TransportState::Connecting) {
          Fail("could not connect to " + settings_.address + ":" + std::to_string(settings_.port));
          return;
        }
        const bool known = peers_.erase(id) > 0;
        if (known && state_ == TransportState::Running) {
          events_.push_back({TransportEventType::Disconnected, id, 0, {}, "disconnected"});
        }
        // Comes after the event is queued; a client without its server has no other peer to serve.
        if (!isServer_ && state_ == TransportState::Running) Close();
        break;
      }
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
  if (!host_) return;
  if (state_ == TransportState::Connecting && clock_.Now() - connectStarted_ >= settings_.connectTimeout) {
    Fail("could not connect to " + settings_.address + ":" + std::to_string(settings_.port) + ": timed out");
    return;
  }
  // Disconnect events empty peers_; the deadline ends the wait for peers that do not answer.
  if (state_ == TransportState::Closing && (peers_.empty() || clock_.Now() >= closeDeadline_)) {
    Close();
    return;
  }
  enet_host_flush(host_);
}

// The peer stays in peers_ until Pump sees ENet's disconnect event, which is what queues
// Disconnected.
void EnetTransport::DisconnectPeer(PeerId peerId) {
  auto it = peers_.find(peerId);
  if (it == peers_.end()) return;
  // "Later": ENet sends every queued packet first.
  enet_peer_disconnect_later(it->second, 0);
}

void EnetTransport::StartClosing() {
  closeDeadline_ = clock_.Now() + settings_.flushTimeout;
  for (auto& [id, peer] : peers_) enet_peer_disconnect_later(peer, 0);
  enet_host_flush(host_);
}

void EnetTransport::Close() {
  if (host_) {
    // Tell the peers at once rather than leave them to time the connection out.
    for (auto& [id, peer] : peers_) enet_peer_disconnect_now(peer, 0);
    enet_host_destroy(host_);
    host_ = nullptr;
  }
  // Destroying the host frees its peers, so these pointers must go with it.
  peers_.clear();
  if (state_ != TransportState::Idle) state_ = TransportState::Closed;
}

}  // namespace netcode
