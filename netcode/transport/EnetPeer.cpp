/*
 * Wraps the ENet peer calls that the transports share, turning a delivery choice into a packet
 * flag and durations into milliseconds.
 */
#include "netcode/transport/EnetPeer.hpp"

#include <enet/enet.h>

#include <chrono>

namespace netcode {

bool SendPacket(ENetPeer* peer, std::uint8_t channel, std::span<const std::uint8_t> bytes, Delivery delivery) {
  ENetPacket* packet =
      enet_packet_create(bytes.data(), bytes.size(), delivery == Delivery::Reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (!packet) return false;
  // ENet owns the packet only once the send succeeds, so after a failure it must be destroyed
  // here.
  if (enet_peer_send(peer, channel, packet) != 0) {
    enet_packet_destroy(packet);
    return false;
  }
  return true;
}

void SetPeerTimeout(ENetPeer* peer, Duration timeout) {
  const auto millis =
      static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(timeout).count());
  // The zero selects ENet's default limit; a 10 s time-out gives 5000 and 10000.
  enet_peer_timeout(peer, 0, millis / 2, millis);
}

void SetPeerKeepAlive(ENetPeer* peer, Duration interval) {
  enet_peer_ping_interval(
      peer, static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(interval).count()));
}

}  // namespace netcode
