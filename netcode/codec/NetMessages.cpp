/*
 * Converts game messages between the NetMessage variant and bytes. To encode, KindOf picks the
 * header's kind from the alternative held, and overload resolution picks the matching WriteBody;
 * to decode, the kind read from the header picks the case in ReadBody. The bytes carry no field
 * names, so each WriteBody and its case must keep the same fields, order and caps. Limit errors
 * are stored in the writer or reader, and the framing functions turn them into the final result.
 */
#include "netcode/codec/NetMessages.hpp"

#include "netcode/codec/MessageFraming.hpp"
#include "netcode/codec/Overloaded.hpp"

namespace netcode {

namespace {

void WriteBody(ByteWriter& w, const HandshakeMessage& m) {
  // The cap of 64 bytes is repeated in ReadBody; raising it on one side alone would let this side
  // encode what the other refuses.
  w.WriteString(m.appVersion, 64);
  w.WriteU64(m.nonce);
}
void WriteBody(ByteWriter& w, const HandshakeAcceptMessage& m) {
  w.WriteVarU64(m.clientId);
  w.WriteVarU64(m.hostClientId);
  w.WriteU64(m.nonce);
}
void WriteBody(ByteWriter& w, const HandshakeRejectMessage& m) { w.WriteString(m.reason, 256); }
void WriteBody(ByteWriter& w, const RpcMessage& m) {
  w.WriteVarU32(m.objectId);
  w.WriteVarU64(m.behaviourIndex);
  w.WriteVarU64(m.rpcId);
  // Failing before the count is written makes the writer ignore the count and the arguments after
  // it, so 33 arguments give Oversized.
  if (m.args.size() > kMaxRpcArgs) w.Fail(CodecError::Oversized);
  w.WriteVarU64(m.args.size());
  for (const Value& arg : m.args) WriteValue(w, arg);
}
void WriteBody(ByteWriter& w, const VariableUpdateMessage& m) {
  w.WriteVarU32(m.objectId);
  w.WriteVarU64(m.behaviourIndex);
  w.WriteVarU64(m.variableIndex);
  WriteValue(w, m.value);
}
void WriteBody(ByteWriter& w, const TransformSyncMessage& m) {
  w.WriteVarU32(m.objectId);
  w.WriteVarU32(m.sequence);
  // Bits above kAll have no meaning to the reader: flags of 16 leave 16 after the mask and fail,
  // while 15 leaves 0 and passes.
  if ((m.flags & ~TransformSyncMessage::kAll) != 0) w.Fail(CodecError::BadValue);
  w.WriteU8(m.flags);
  // The flags byte goes out first because it tells the reader which fields follow. Flags of 5 send
  // position and scale without rotation; kTeleport adds no field of its own.
  if (m.flags & TransformSyncMessage::kPosition) w.WriteVec3(m.position);
  if (m.flags & TransformSyncMessage::kRotation) w.WriteQuat(m.rotation);
  if (m.flags & TransformSyncMessage::kScale) w.WriteVec3(m.scale);
}
void WriteBody(ByteWriter& w, const SpawnMessage& m) {
  w.WriteVarU32(m.objectId);
  w.WriteVarU32(m.templateId);
  w.WriteVarU32(m.sceneObjectId);
  w.WriteVarU64(m.ownerClientId);
  w.WriteBool(m.isPlayerObject);
  w.WriteBool(m.destroyWithScene);
  w.WriteVec3(m.position);
  w.WriteQuat(m.rotation);
  // The same limit as the reader's ReadCount, checked here so that a list of 129 variables fails
  // on the sending side.
  if (m.variables.size() > kMaxSpawnVariables) w.Fail(CodecError::Oversized);
  w.WriteVarU64(m.variables.size());
  for (const VariableState& v : m.variables) {
    w.WriteVarU64(v.behaviourIndex);
    w.WriteVarU64(v.variableIndex);
    WriteValue(w, v.value);
  }
}
void WriteBody(ByteWriter& w, const DespawnMessage& m) {
  w.WriteVarU32(m.objectId);
  w.WriteBool(m.destroy);
}
void WriteBody(ByteWriter& w, const SceneReadyMessage& m) { w.WriteVarU32(m.spawnedCount); }

// Reads the fields without checking after each one; a failure stays in the reader, and ReadFramed
// then drops the partly filled message that is returned.
NetMessage ReadBody(ByteReader& r, MessageKind kind) {
  switch (kind) {
    case MessageKind::Handshake: {
      HandshakeMessage m;
      m.appVersion = r.ReadString(64);
      m.nonce = r.ReadU64();
      return m;
    }
    case MessageKind::HandshakeAccept: {
      HandshakeAcceptMessage m;
      m.clientId = r.ReadVarU64();
      m.hostClientId = r.ReadVarU64();
      m.nonce = r.ReadU64();
      return m;
    }
    case MessageKind::HandshakeReject: {
      HandshakeRejectMessage m;
      m.reason = r.ReadString(256);
      return m;
    }
    case MessageKind::Rpc: {
      RpcMessage m;
      m.objectId = r.ReadVarU32();
      // The writer uses the 64-bit varint call for this field, but a varint's bytes depend on the
      // value and not the type: 300 is AC 02 either way. Reading it as 16 bits limits the range to
      // 65535.
      m.behaviourIndex = r.ReadVarU16();
      m.rpcId = r.ReadVarU16();
      const std::size_t count = r.ReadCount(kMaxRpcArgs);
      // Testing Ok in the loop stops it at the first bad argument, so a large count in a short
      // message does not keep adding values.
      for (std::size_t i = 0; i < count && r.Ok(); ++i) m.args.push_back(ReadValue(r));
      return m;
    }
    case MessageKind::VariableUpdate: {
      VariableUpdateMessage m;
      m.objectId = r.ReadVarU32();
      m.behaviourIndex = r.ReadVarU16();
      m.variableIndex = r.ReadVarU16();
      m.value = ReadValue(r);
      return m;
    }
    case MessageKind::TransformSync: {
      TransformSyncMessage m;
      m.objectId = r.ReadVarU32();
      m.sequence = r.ReadVarU32();
      m.flags = r.ReadU8();
      if ((m.flags & ~TransformSyncMessage::kAll) != 0) r.Fail(CodecError::BadValue);
      // A field whose flag is clear keeps the struct's default, such as a scale of 1, 1, 1, so
      // receivers must consult the flags before applying it.
      if (m.flags & TransformSyncMessage::kPosition) m.position = r.ReadVec3();
      if (m.flags & TransformSyncMessage::kRotation) m.rotation = r.ReadQuat();
      if (m.flags & TransformSyncMessage::kScale) m.scale = r.ReadVec3();
      return m;
    }
    case MessageKind::Spawn: {
      SpawnMessage m;
      m.objectId = r.ReadVarU32();
      m.templateId = r.ReadVarU32();
      m.sceneObjectId = r.ReadVarU32();
      m.ownerClientId = r.ReadVarU64();
      m.isPlayerObject = r.ReadBool();
      m.destroyWithScene = r.ReadBool();
      m.position = r.ReadVec3();
      m.rotation = r.ReadQuat();
      const std::size_t count = r.ReadCount(kMaxSpawnVariables);
      // Ends at the first failed entry, as the argument loop does; that entry may still be
      // appended, but the failed message is not handed out.
      for (std::size_t i = 0; i < count && r.Ok(); ++i) {
        VariableState v;
        v.behaviourIndex = r.ReadVarU16();
        v.variableIndex = r.ReadVarU16();
        v.value = ReadValue(r);
        m.variables.push_back(std::move(v));
      }
      return m;
    }
    case MessageKind::Despawn: {
      DespawnMessage m;
      m.objectId = r.ReadVarU32();
      m.destroy = r.ReadBool();
      return m;
    }
    case MessageKind::SceneReady: {
      SceneReadyMessage m;
      m.spawnedCount = r.ReadVarU32();
      return m;
    }
    // Relay kinds get this far because ReadHeader accepts them as known. The empty handshake only
    // satisfies the return type and is dropped with the failed reader.
    default: r.Fail(CodecError::UnknownKind); return HandshakeMessage{};
  }
}

}  // namespace

// There is no catch-all lambda, so a new alternative in NetMessage does not compile until it is
// given a kind here.
MessageKind KindOf(const NetMessage& message) {
  return std::visit(Overloaded{
                        [](const HandshakeMessage&) { return MessageKind::Handshake; },
                        [](const HandshakeAcceptMessage&) { return MessageKind::HandshakeAccept; },
                        [](const HandshakeRejectMessage&) { return MessageKind::HandshakeReject; },
                        [](const RpcMessage&) { return MessageKind::Rpc; },
                        [](const VariableUpdateMessage&) { return MessageKind::VariableUpdate; },
                        [](const TransformSyncMessage&) { return MessageKind::TransformSync; },
                        [](const SpawnMessage&) { return MessageKind::Spawn; },
                        [](const DespawnMessage&) { return MessageKind::Despawn; },
                        [](const SceneReadyMessage&) { return MessageKind::SceneReady; },
                    },
                    message);
}

bool EncodeMessage(const NetMessage& message, ByteWriter& writer) {
  // The generic lambda is needed because an overloaded name such as WriteBody cannot itself be
  // passed as a visitor.
  return WriteFramed(writer, KindOf(message), message, [&](const auto& m) { WriteBody(writer, m); });
}

// The parameter type of EncodeToBytes selects the two-argument overload. An empty result can only
// mean failure, since a good message has at least its two header bytes.
std::vector<std::uint8_t> EncodeMessage(const NetMessage& message) { return EncodeToBytes(message, EncodeMessage); }

// A relay kind is refused as unknown here, where only game messages are read.
Decoded<NetMessage> DecodeMessage(std::span<const std::uint8_t> bytes) {
  return ReadFramed<NetMessage>(bytes, ReadBody);
}

}  // namespace netcode
