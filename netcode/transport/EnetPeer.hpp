#pragma once
// What the ENet transports do alike with a peer: send one packet with the delivery asked for, and set
// how long it may stay silent before ENet drops the connection and how often it says it is alive.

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

// How often a connection to the relay that carries nothing else sends a keep-alive during a match. The
// relay takes a peer in a match unheard for kPeerTimeout (2.5 s) for gone, so a healthy one must be heard
// several times in that window even when a keep-alive or two is lost; the relay then never needs to
// ping it itself.
inline constexpr Duration kRelayKeepAliveInterval = std::chrono::milliseconds(500);
// The same outside a match (the lobby's connection, a host waiting for its friend): three beats in
// kIdlePeerTimeout, and often enough that a home router keeps the way back open. Every beat is two
// datagrams through the relay's one socket, which is most of what an idle peer costs it.
inline constexpr Duration kRelayIdleKeepAliveInterval = std::chrono::seconds(10);
void SetPeerKeepAlive(ENetPeer* peer, Duration interval);

}  // namespace netcode
