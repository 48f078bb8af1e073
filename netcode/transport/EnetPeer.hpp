#pragma once
// What the ENet transports do alike with a peer: send one packet with the delivery asked for, and set
// how long it may stay silent before ENet drops the connection.

#include <cstdint>
#include <span>

#include "netcode/codec/Clock.hpp"
#include "netcode/transport/Transport.hpp"

typedef struct _ENetPeer ENetPeer;

namespace netcode {

// False if ENet could not take the packet; it is then freed, not leaked.
bool SendPacket(ENetPeer* peer, std::uint8_t channel, std::span<const std::uint8_t> bytes, Delivery delivery);

// ENet starts counting at half the time-out, and drops the peer at the whole of it.
void SetPeerTimeout(ENetPeer* peer, Duration timeout);

}  // namespace netcode
