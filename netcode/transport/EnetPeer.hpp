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

// How often a connection to the relay that carries nothing else sends a keep-alive. ENet's own 0.5 s
// costs the relay a wake-up and a pass over all its peers per keep-alive, which with thousands of
// players at rest is most of its work; every 2 s still finds a lost relay well inside the time-out.
inline constexpr Duration kRelayKeepAliveInterval = std::chrono::seconds(2);
void SetPeerKeepAlive(ENetPeer* peer, Duration interval);

}  // namespace netcode
