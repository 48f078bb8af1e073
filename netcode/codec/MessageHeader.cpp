/*
 * Writes and checks the two bytes in front of a message. ReadHeader reports through both its
 * result and the reader's error, so callers look at the reader first, as PeekKind does.
 */
#include "netcode/codec/MessageHeader.hpp"

namespace netcode {

bool IsKnownKind(std::uint8_t raw) {
  // Two closed ranges, 1 to 9 and 32 to 38; the values 10 to 31 between them are refused.
  return (raw >= static_cast<std::uint8_t>(MessageKind::Handshake) &&
          raw <= static_cast<std::uint8_t>(MessageKind::SceneReady)) ||
         (raw >= static_cast<std::uint8_t>(MessageKind::RelayRequest) &&
          raw <= static_cast<std::uint8_t>(MessageKind::RelayPeerLeft));
}

void WriteHeader(ByteWriter& writer, MessageKind kind) {
  writer.WriteU8(kProtocolVersion);
  writer.WriteU8(static_cast<std::uint8_t>(kind));
}

MessageKind ReadHeader(ByteReader& reader) {
  const std::uint8_t version = reader.ReadU8();
  const std::uint8_t kind = reader.ReadU8();
  if (!reader.Ok()) return MessageKind{};
  // Checked before the kind, so a message of another version reports BadVersion even when its kind
  // is unknown too.
  if (version != kProtocolVersion) {
    reader.Fail(CodecError::BadVersion);
    return MessageKind{};
  }
  if (!IsKnownKind(kind)) {
    reader.Fail(CodecError::UnknownKind);
    return MessageKind{};
  }
  return static_cast<MessageKind>(kind);
}

Decoded<MessageKind> PeekKind(std::span<const std::uint8_t> message) {
  ByteReader reader(message);
  const MessageKind kind = ReadHeader(reader);
  if (!reader.Ok()) return reader.Error();
  return kind;
}

}  // namespace netcode
