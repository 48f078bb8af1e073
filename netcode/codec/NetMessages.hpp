#pragma once
// The messages that game peers (the host and its clients) exchange, and their encoding. Every message
// is a header (MessageHeader.hpp) followed by the fields below in order; a message decodes only when
// every field is well-formed and no byte is left over.

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "netcode/codec/Decoded.hpp"
#include "netcode/codec/MessageHeader.hpp"
#include "netcode/codec/Value.hpp"
#include "netcode/codec/WireTypes.hpp"

namespace netcode {

inline constexpr std::size_t kMaxRpcArgs = 32;
inline constexpr std::size_t kMaxSpawnVariables = 128;

struct HandshakeMessage {
  std::string appVersion;  // the client's build; the host refuses another
  std::uint64_t nonce = 0;
  bool operator==(const HandshakeMessage&) const = default;
};

struct HandshakeAcceptMessage {
  std::uint64_t clientId = 0;      // the id the host gave this client
  std::uint64_t hostClientId = 0;  // the host's own client id
  std::uint64_t nonce = 0;         // echoed from the handshake
  bool operator==(const HandshakeAcceptMessage&) const = default;
};

struct HandshakeRejectMessage {
  std::string reason;
  bool operator==(const HandshakeRejectMessage&) const = default;
};

struct RpcMessage {
  NetworkObjectId objectId = 0;
  std::uint16_t behaviourIndex = 0;  // which networked behaviour of the object
  std::uint16_t rpcId = 0;           // which remote call of that behaviour
  std::vector<Value> args;
  bool operator==(const RpcMessage&) const = default;
};

struct VariableUpdateMessage {
  NetworkObjectId objectId = 0;
  std::uint16_t behaviourIndex = 0;
  std::uint16_t variableIndex = 0;
  Value value;
  bool operator==(const VariableUpdateMessage&) const = default;
};

struct TransformSyncMessage {
  enum Flags : std::uint8_t { kPosition = 1, kRotation = 2, kScale = 4, kTeleport = 8, kAll = 15 };
  NetworkObjectId objectId = 0;
  std::uint32_t sequence = 0;  // the sender's tick, so that stale updates can be told apart
  std::uint8_t flags = 0;      // which fields follow; a teleport is not interpolated
  Vec3 position;
  Quat rotation;
  Vec3 scale{1, 1, 1};
  bool operator==(const TransformSyncMessage&) const = default;
};

struct VariableState {
  std::uint16_t behaviourIndex = 0;
  std::uint16_t variableIndex = 0;
  Value value;
  bool operator==(const VariableState&) const = default;
};

struct SpawnMessage {
  NetworkObjectId objectId = 0;
  std::uint32_t templateId = 0;     // the registered template, for spawned objects
  std::uint32_t sceneObjectId = 0;  // the stable id, for objects placed in the scene (then templateId is 0)
  std::uint64_t ownerClientId = 0;
  bool isPlayerObject = false;
  bool destroyWithScene = true;
  Vec3 position;
  Quat rotation;
  std::vector<VariableState> variables;  // the replicated variables' current values
  bool operator==(const SpawnMessage&) const = default;
};

struct DespawnMessage {
  NetworkObjectId objectId = 0;
  bool destroy = true;
  bool operator==(const DespawnMessage&) const = default;
};

struct SceneReadyMessage {
  std::uint32_t spawnedCount = 0;  // how many Spawn messages came before it
  bool operator==(const SceneReadyMessage&) const = default;
};

using NetMessage = std::variant<HandshakeMessage, HandshakeAcceptMessage, HandshakeRejectMessage, RpcMessage,
                                VariableUpdateMessage, TransformSyncMessage, SpawnMessage, DespawnMessage,
                                SceneReadyMessage>;

MessageKind KindOf(const NetMessage& message);

// Writes header and fields; false (with the writer's error) if a field breaks a limit.
bool EncodeMessage(const NetMessage& message, ByteWriter& writer);
std::vector<std::uint8_t> EncodeMessage(const NetMessage& message);
// Decodes one whole game message; relay kinds and anything malformed are errors.
Decoded<NetMessage> DecodeMessage(std::span<const std::uint8_t> bytes);

}  // namespace netcode
