/*
 * Runs the cookie exchange over the ENet host's raw socket, then hands the connection to ENet.
 * Begin stores the relay's address and sends Hello. After that each Pump either looks for a cookie
 * or, once peer_ is set, repeats the proof until that peer reads as connected. A non-null peer_
 * marks the switch between the two phases, and both pace their repeats by lastSent_.
 */
#include "netcode/transport/RelayConnector.hpp"

#include <enet/enet.h>

#include <array>

namespace netcode {

namespace {
// Hello and Proof are repeated this often while unanswered; each is one small datagram.
constexpr auto kRepeat = std::chrono::milliseconds(250);
}  // namespace

bool RelayConnector::Begin(ENetHost* host, const ENetAddress& relay, std::uint8_t channels) {
  Reset();
  if (!host) return false;
  host_ = host;
  relayHost_ = relay.host;
  relayPort_ = relay.port;
  channels_ = channels;
  Send({AddressCheckType::Hello, {}});
  return true;
}

ENetPeer* RelayConnector::Pump() {
  if (!host_) return nullptr;
  if (!peer_) {
    ReadCookie();
    if (!peer_ && clock_.Now() - lastSent_ >= kRepeat) Send({AddressCheckType::Hello, {}});
    return peer_;
  }
  if (!connected_) {
    // Latches: once true, the peer's state is not read again until Reset, so a later disconnect
    // does not restart the proofs.
    connected_ = peer_->state == ENET_PEER_STATE_CONNECTED;
    if (!connected_ && clock_.Now() - lastSent_ >= kRepeat) Send({AddressCheckType::Proof, cookie_});
  }
  return peer_;
}

void RelayConnector::Reset() {
  host_ = nullptr;
  peer_ = nullptr;
  connected_ = false;
}

void RelayConnector::ReadCookie() {
  std::array<std::uint8_t, 64> bytes{};
  ENetBuffer buffer{bytes.data(), bytes.size()};
  ENetAddress from{};
  int length = 0;
  // Skipping with continue lets a stray or malformed datagram be dropped without ending the read.
  // The loop ends when nothing is waiting, and also once peer_ is set, because later datagrams
  // belong to ENet.
  while (!peer_ && (length = enet_socket_receive(host_->socket, &from, &buffer, 1)) > 0) {
    if (from.host != relayHost_ || from.port != relayPort_) continue;
    const auto message = ParseAddressCheck({bytes.data(), static_cast<std::size_t>(length)});
    if (!message || message->type != AddressCheckType::Cookie) continue;
    cookie_ = message->cookie;
    // The proof goes out before ENet's CONNECT, from the same socket, so it is there first.
    Send({AddressCheckType::Proof, cookie_});
    const ENetAddress relay{relayHost_, relayPort_};
    peer_ = enet_host_connect(host_, &relay, channels_, 0);
    if (!peer_) return;
    enet_host_flush(host_);
  }
}

void RelayConnector::Send(const AddressCheckMessage& message) {
  AddressCheckDatagram datagram = EncodeAddressCheck(message);
  ENetBuffer buffer{datagram.data(), datagram.size()};
  const ENetAddress relay{relayHost_, relayPort_};
  enet_socket_send(host_->socket, &relay, &buffer, 1);
  lastSent_ = clock_.Now();
}

}  // namespace netcode
