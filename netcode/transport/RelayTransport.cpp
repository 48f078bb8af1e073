/*
 * Carries game messages between a host and its clients over a single ENet connection to a relay. A
 * start checks the relay data and hands the socket to the connector; each pump then drives the
 * connector until it yields the relay peer, and from there services ENet. Once ENet connects, a
 * bind request goes out, and its accepted answer moves the state from Connecting to Running, where
 * game data may flow. Control messages have an ENet channel to themselves, so game channels are
 * shifted up by one when sent and down by one when received.
 */
#include "netcode/transport/RelayTransport.hpp"

#include <enet/enet.h>

#include "netcode/codec/RelayMessages.hpp"
#include "netcode/transport/EnetPeer.hpp"

namespace netcode {

RelayTransport::RelayTransport(RelayTransportSettings settings, Clock& clock)
    : settings_(settings), clock_(clock), connector_(clock) {
  // Start opens a fixed kRelayMaxDataChannels + 1 ENet channels, so a larger setting would let
  // Send accept a channel the connection does not have.
  if (settings_.channels > kRelayMaxDataChannels) settings_.channels = kRelayMaxDataChannels;
}

RelayTransport::~RelayTransport() { CloseGracefully(); }

bool RelayTransport::StartServer() { return Start(true); }
bool RelayTransport::StartClient() { return Start(false); }

bool RelayTransport::Start(bool asHost) {
  if (state_ != TransportState::Idle || !library_.Ok()) return false;
  if (data_.connectionType != "udp") {
    lastError_ = "the relay offers only the connection type \"udp\", not \"" + data_.connectionType + "\"";
    return false;
  }
  // The data's role must match the call: a host's data given to StartClient is refused, and so is
  // data never filled in, whose port is still 0.
  if (data_.isHost != asHost || data_.allocationId.empty() || data_.relayPort == 0) {
    lastError_ = asHost ? "relay server data is not a host's allocation" : "relay server data is not a joined allocation";
    return false;
  }
  ENetAddress address{};
  if (enet_address_set_host(&address, data_.relayHost.c_str()) != 0) {
    lastError_ = "cannot resolve the relay " + data_.relayHost;
    return false;
  }
  address.port = data_.relayPort;
  // The null address makes an ENet host that takes no incoming connections; its one peer slot is
  // for the relay, and the extra channel carries control messages.
  host_ = enet_host_create(nullptr, 1, kRelayMaxDataChannels + 1, 0, 0);
  if (!host_) {
    lastError_ = "cannot create a socket";
    return false;
  }
  if (!connector_.Begin(host_, address, kRelayMaxDataChannels + 1)) {
    // The state is still Idle here and Close leaves it so, which allows another start.
    Close();
    lastError_ = "cannot start connecting to the relay";
    return false;
  }
  isServer_ = asHost;
  connectStarted_ = clock_.Now();
  state_ = TransportState::Connecting;
  return true;
}

bool RelayTransport::Send(PeerId peer, std::uint8_t channel, std::span<const std::uint8_t> payload,
                          Delivery delivery) {
  if (state_ != TransportState::Running || channel >= settings_.channels || payload.size() > kMaxTransportPayload) {
    return false;
  }
  if (isServer_ ? !peers_.count(peer) : peer != kServerPeerId) return false;
  ByteWriter writer(kMaxTransportPayload + 16);
  WriteRelayData(writer, isServer_ ? peer : 0, payload);
  return SendPacket(relay_, static_cast<std::uint8_t>(channel + 1), writer.Bytes(), delivery);
}

void RelayTransport::Pump() {
  if (!host_) return;
  // The connector is still pumped once the relay peer is known, because it repeats its proof until
  // ENet is connected.
  if (relay_ || state_ == TransportState::Connecting) {
    ENetPeer* const peer = connector_.Pump();
    if (!relay_ && peer) {
      relay_ = peer;
      SetPeerTimeout(relay_, settings_.peerTimeout);
      // A client is in its match as soon as it is bound; a host only once a client has joined.
      SetPeerKeepAlive(relay_, isServer_ ? kRelayIdleKeepAliveInterval : kRelayKeepAliveInterval);
    }
  }
  ENetEvent event;
  // Until the relay has answered the address check, the connector reads the socket, not ENet.
  while (host_ && relay_ && enet_host_service(host_, &event, 0) > 0) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT: {
        connected_ = true;
        SendControl(EncodeRelayMessage(RelayBind{data_.sessionToken, data_.allocationId, data_.connectionData}));
        break;
      }
      case ENET_EVENT_TYPE_RECEIVE: {
        // The span only borrows the packet's memory, so the handlers must copy what they keep
        // before the packet is destroyed below.
        const std::span<const std::uint8_t> bytes(event.packet->data, event.packet->dataLength);
        if (event.channelID == kRelayControlChannel) {
          HandleControl(bytes);
        } else {
          HandleData(event.channelID, bytes);
        }
        enet_packet_destroy(event.packet);
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        // ENet has already reset this peer; clearing the pointer first keeps Close from
        // disconnecting it again.
        relay_ = nullptr;
        connector_.Reset();
        connected_ = false;
        if (state_ == TransportState::Connecting) {
          Fail("could not reach the relay at " + data_.relayHost + ":" + std::to_string(data_.relayPort));
        } else if (state_ == TransportState::Running) {
          const std::string why(DescribeRelayClose(event.data));
          if (isServer_) {
            Fail("lost the connection to the relay: " + why);
          } else {
            // A client cannot use the session without the relay, so the loss is reported as the
            // host peer disconnecting; Close leaves the queued event in place.
            events_.push_back({TransportEventType::Disconnected, kServerPeerId, 0, {}, "the host or the relay is gone: " + why});
            Close();
          }
        } else {
          Close();
        }
        return;
      }
      case ENET_EVENT_TYPE_NONE: break;
    }
  }
  if (!host_) return;
  // One time-out, counted from Start, covers the address check, ENet's connect and the bind answer
  // together.
  if (state_ == TransportState::Connecting && clock_.Now() - connectStarted_ >= settings_.connectTimeout) {
    Fail("could not reach the relay at " + data_.relayHost + ":" + std::to_string(data_.relayPort) + ": timed out");
    return;
  }
  if (state_ == TransportState::Closing && clock_.Now() >= closeDeadline_) {
    Close();
    return;
  }
  enet_host_flush(host_);
}

void RelayTransport::HandleControl(std::span<const std::uint8_t> bytes) {
  auto decoded = DecodeRelayMessage(bytes);
  if (!decoded) return;
  RelayMessage& message = decoded.Value();
  if (auto* result = std::get_if<RelayBindResult>(&message)) {
    if (state_ != TransportState::Connecting) return;
    if (result->status != RelayStatus::Ok || result->isHost != isServer_) {
      Fail("the relay refused the connection: " + std::string(ToString(result->status)));
      return;
    }
    state_ = TransportState::Running;
    if (!isServer_) events_.push_back({TransportEventType::Connected, kServerPeerId, 0, {}, {}});
  } else if (auto* joined = std::get_if<RelayPeerJoined>(&message)) {
    if (!isServer_ || state_ != TransportState::Running || joined->peer == kServerPeerId) return;
    // A repeated join for a known peer raises no second Connected event.
    if (!peers_.insert(joined->peer).second) return;
    // Only the first client to join and the last to leave change the rate: with two clients it
    // goes to 500 ms once, and back to 10 s when both have left.
    if (peers_.size() == 1) SetPeerKeepAlive(relay_, kRelayKeepAliveInterval);
    events_.push_back({TransportEventType::Connected, joined->peer, 0, {}, {}});
  } else if (auto* left = std::get_if<RelayPeerLeft>(&message)) {
    if (!isServer_ || state_ != TransportState::Running) return;
    if (!peers_.erase(left->peer)) return;
    if (peers_.empty()) SetPeerKeepAlive(relay_, kRelayIdleKeepAliveInterval);
    events_.push_back({TransportEventType::Disconnected, left->peer, 0, {}, "disconnected"});
  }
}

void RelayTransport::HandleData(std::uint8_t enetChannel, std::span<const std::uint8_t> bytes) {
  // The bound is inclusive because of the shift: with 2 game channels, ENet channels 1 and 2 pass
  // and become 0 and 1.
  if (state_ != TransportState::Running || enetChannel > settings_.channels) return;
  auto view = ReadRelayData(bytes);
  if (!view) return;
  const PeerId from = isServer_ ? view.Value().peer : kServerPeerId;
  if (isServer_ && !peers_.count(from)) return;
  events_.push_back({TransportEventType::Data, from, static_cast<std::uint8_t>(enetChannel - 1),
                     {view.Value().payload.begin(), view.Value().payload.end()}, {}});
}

void RelayTransport::DisconnectPeer(PeerId peer) {
  // The peer stays in peers_, and no Disconnected event is raised, until a RelayPeerLeft for it
  // arrives.
  if (!isServer_ || state_ != TransportState::Running || !peers_.count(peer)) return;
  // The relay closes that client's connection after what it already has queued for it.
  SendControl(EncodeRelayMessage(RelayPeerLeft{peer}));
}

void RelayTransport::SendControl(const std::vector<std::uint8_t>& bytes) {
  if (!relay_ || bytes.empty()) return;
  SendPacket(relay_, kRelayControlChannel, bytes, Delivery::Reliable);
}

void RelayTransport::StartClosing() {
  closeDeadline_ = clock_.Now() + settings_.flushTimeout;
  // ENet disconnects only after the queued packets are delivered, so Pump must keep running until
  // the disconnect event or the deadline.
  if (relay_) enet_peer_disconnect_later(relay_, 0);
  enet_host_flush(host_);
}

void RelayTransport::Close() {
  if (host_) {
    // Tell the relay at once rather than leave it to time the connection out.
    if (relay_) enet_peer_disconnect_now(relay_, 0);
    // Destroying the host also frees its peers, so relay_ is cleared below and must not be used in
    // between.
    enet_host_destroy(host_);
    host_ = nullptr;
  }
  connector_.Reset();
  relay_ = nullptr;
  connected_ = false;
  peers_.clear();
  if (state_ != TransportState::Idle) state_ = TransportState::Closed;
}

}  // namespace netcode
