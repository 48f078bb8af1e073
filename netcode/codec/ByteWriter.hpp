#pragma once
// Appends fields to a growing byte buffer in the message format: little-endian fixed-width integers,
// LEB128 varints (zigzag for signed), IEEE floats, length-prefixed strings and byte blocks.
// A field that breaks a limit (string too long, message over its cap, non-finite float) marks the
// writer failed; the first error is kept and later writes are ignored.

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "netcode/codec/CodecError.hpp"
#include "netcode/codec/Limits.hpp"
#include "netcode/codec/WireTypes.hpp"

namespace netcode {

class ByteWriter {
 public:
  explicit ByteWriter(std::size_t maxBytes = kMaxMessageBytes);

  void WriteU8(std::uint8_t value);
  void WriteU16(std::uint16_t value);
  void WriteU32(std::uint32_t value);
  void WriteU64(std::uint64_t value);
  void WriteVarU64(std::uint64_t value);
  void WriteVarI64(std::int64_t value);
  void WriteVarU32(std::uint32_t value) { WriteVarU64(value); }
  void WriteI32(std::int32_t value) { WriteVarI64(value); }
  void WriteFloat(float value);
  void WriteBool(bool value) { WriteU8(value ? 1 : 0); }
  void WriteString(std::string_view text, std::size_t maxBytes = kMaxStringBytes);
  void WriteBytes(std::span<const std::uint8_t> bytes, std::size_t maxBytes = kMaxStringBytes);
  void WriteRaw(std::span<const std::uint8_t> bytes);
  void WriteVec2(const Vec2& v);
  void WriteVec3(const Vec3& v);
  void WriteQuat(const Quat& q);
  void WriteObjectRef(const NetworkObjectRef& ref);

  void Fail(CodecError error);
  bool Ok() const { return error_ == CodecError::None; }
  CodecError Error() const { return error_; }
  std::size_t Size() const { return bytes_.size(); }
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
  std::vector<std::uint8_t> Take() { return std::move(bytes_); }
  void Clear();

 private:
  bool Reserve(std::size_t count);

  std::vector<std::uint8_t> bytes_;
  std::size_t maxBytes_;
  CodecError error_ = CodecError::None;
};

}  // namespace netcode
