#pragma once
// How every message family is framed: the header with the message's kind, then the body of the
// alternative the family's variant holds, with nothing left over. A family supplies how to write and
// read its bodies.

#include <cstdint>
#include <span>
#include <type_traits>
#include <variant>
#include <vector>

#include "netcode/codec/MessageHeader.hpp"

namespace netcode {

// `writeBody` is called with the alternative the message holds.
template <class Message, class WriteBodyFn>
bool WriteFramed(ByteWriter& writer, MessageKind kind, const Message& message, WriteBodyFn&& writeBody) {
  WriteHeader(writer, kind);
  std::visit(writeBody, message);
  return writer.Ok();
}

// Encodes into a buffer of its own; empty when the message cannot be encoded.
template <class Message>
std::vector<std::uint8_t> EncodeToBytes(const Message& message,
                                        bool (*encode)(const std::type_identity_t<Message>&, ByteWriter&)) {
  ByteWriter writer;
  if (!encode(message, writer)) return {};
  return writer.Take();
}

// `readBody(reader, kind)` reads the body of a message of that kind, or fails the reader.
template <class Message, class ReadBodyFn>
Decoded<Message> ReadFramed(std::span<const std::uint8_t> bytes, ReadBodyFn&& readBody) {
  ByteReader reader(bytes);
  const MessageKind kind = ReadHeader(reader);
  if (!reader.Ok()) return reader.Error();
  Message message = readBody(reader, kind);
  if (!reader.ExpectEnd()) return reader.Error();
  return message;
}

}  // namespace netcode
