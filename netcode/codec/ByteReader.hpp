#pragma once
// Reads fields of the message format from a byte span, never past its end. Every read checks the
// remaining length; the first failure is kept (with its offset) and every later read returns a zero
// value, so a decoder reads all its fields and checks Ok() once at the end.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "netcode/codec/CodecError.hpp"
#include "netcode/codec/Limits.hpp"
#include "netcode/codec/WireTypes.hpp"

namespace netcode {

class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> data, std::size_t maxBytes = kMaxMessageBytes);

  std::uint8_t ReadU8();
  std::uint16_t ReadU16();
  std::uint32_t ReadU32();
  std::uint64_t ReadU64();
  std::uint64_t ReadVarU64();
  std::int64_t ReadVarI64();
  std::uint32_t ReadVarU32();
  std::uint16_t ReadVarU16();
  std::int32_t ReadI32();
  float ReadFloat();
  bool ReadBool();
  // UTF-8 text of at most maxBytes bytes.
  std::string ReadString(std::size_t maxBytes = kMaxStringBytes);
  std::vector<std::uint8_t> ReadBytes(std::size_t maxBytes = kMaxStringBytes);
  // A list length: at most maxCount, and never more than the bytes left (each element takes one or more).
  std::size_t ReadCount(std::size_t maxCount = kMaxListCount);
  std::span<const std::uint8_t> ReadRest();
  Vec2 ReadVec2();
  Vec3 ReadVec3();
  Quat ReadQuat();
  NetworkObjectRef ReadObjectRef();
  // Fails with TrailingBytes unless every byte has been read.
  bool ExpectEnd();

  void Fail(CodecError error);
  bool Ok() const { return error_.code == CodecError::None; }
  const DecodeError& Error() const { return error_; }
  std::size_t Offset() const { return offset_; }
  std::size_t Remaining() const { return data_.size() - offset_; }

 private:
  bool Need(std::size_t count);

  std::span<const std::uint8_t> data_;
  std::size_t offset_ = 0;
  DecodeError error_;
};

// True when the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
bool IsValidUtf8(std::span<const std::uint8_t> bytes);

}  // namespace netcode
