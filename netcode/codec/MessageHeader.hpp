#pragma once
// The two bytes that open every message: the protocol version and the message kind.

#include <cstdint>
#include <span>

#include "netcode/codec/ByteReader.hpp"
#include "netcode/codec/ByteWriter.hpp"
#include "netcode/codec/Decoded.hpp"

namespace netcode {

inline constexpr std::uint8_t kProtocolVersion = 1;

enum class MessageKind : std::uint8_t {
  // Between game peers (host and clients).
  Handshake = 1,        // client to host: hello
  HandshakeAccept = 2,  // host to client: your client id
  HandshakeReject = 3,  // host to client: refused, with a reason
  Rpc = 4,              // a remote call on a networked behaviour
  VariableUpdate = 5,   // a replicated variable's new value
  TransformSync = 6,    // a networked object's position and rotation
  Spawn = 7,            // a networked object appears
  Despawn = 8,          // a networked object goes away
  SceneReady = 9,       // host to client: every object of the current state has been sent
  // Between a player and the relay service.
  RelayRequest = 32,     // sign-in and allocation requests
  RelayResponse = 33,    // their answers
  RelayBind = 34,        // a data connection claims its place in an allocation
  RelayBindResult = 35,  // the answer to that claim
  RelayData = 36,        // a forwarded packet
  RelayPeerJoined = 37,  // relay to host: a client bound to the allocation
  RelayPeerLeft = 38,    // relay to host: a client left
};

bool IsKnownKind(std::uint8_t raw);

void WriteHeader(ByteWriter& writer, MessageKind kind);
// Reads the header and checks the version and the kind; on failure the reader holds the error.
MessageKind ReadHeader(ByteReader& reader);
// The kind of a whole message, without reading the rest.
Decoded<MessageKind> PeekKind(std::span<const std::uint8_t> message);

}  // namespace netcode
