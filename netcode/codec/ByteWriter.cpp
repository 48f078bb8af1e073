/*
 * Appends fields to a growing byte buffer in the layout ByteReader decodes. Writes end in Reserve,
 * which enforces the size limit and refuses everything after the first error, so a caller can
 * write a whole message and check once. The buffer may hold a partial message after a failure.
 * Clear drops both bytes and error, making the writer usable again.
 */
#include "netcode/codec/ByteWriter.hpp"

#include <bit>
#include <cmath>

namespace netcode {

ByteWriter::ByteWriter(std::size_t maxBytes) : maxBytes_(maxBytes) { bytes_.reserve(64); }

void ByteWriter::Fail(CodecError error) {
  if (error_ == CodecError::None) error_ = error;
}

void ByteWriter::Clear() {
  bytes_.clear();
  error_ = CodecError::None;
}

bool ByteWriter::Reserve(std::size_t count) {
  if (!Ok()) return false;
  // The buffer never grows past maxBytes_, so the subtraction cannot wrap.
  if (count > maxBytes_ - bytes_.size()) {
    Fail(CodecError::Oversized);
    return false;
  }
  return true;
}

void ByteWriter::WriteU8(std::uint8_t value) {
  if (Reserve(1)) bytes_.push_back(value);
}

void ByteWriter::WriteU16(std::uint16_t value) {
  // Space for the whole field is claimed first, so a number is never left half written.
  if (!Reserve(2)) return;
  for (int i = 0; i < 2; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void ByteWriter::WriteU32(std::uint32_t value) {
  if (!Reserve(4)) return;
  for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void ByteWriter::WriteU64(std::uint64_t value) {
  if (!Reserve(8)) return;
  for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Low seven bits go first, with 0x80 marking that more follow: 300 becomes AC 02. The do loop
// gives zero its one byte, and stopping once value is 0 yields the shortest form, the one the
// reader accepts.
void ByteWriter::WriteVarU64(std::uint64_t value) {
  std::uint8_t buffer[10];
  std::size_t count = 0;
  do {
    std::uint8_t byte = value & 0x7F;
    value >>= 7;
    if (value != 0) byte |= 0x80;
    buffer[count++] = byte;
  } while (value != 0);
  WriteRaw({buffer, count});
}

void ByteWriter::WriteVarI64(std::int64_t value) {
  // Zigzag keeps small negative numbers short.
  const auto bits = static_cast<std::uint64_t>(value);
  // -2 becomes 3 and 2 becomes 4. Shifting the unsigned copy avoids shifting a negative number.
  WriteVarU64((bits << 1) ^ (value < 0 ? ~std::uint64_t{0} : 0));
}

void ByteWriter::WriteFloat(float value) {
  // Readers refuse NaN and infinities, so writers never produce them.
  if (!std::isfinite(value)) {
    Fail(CodecError::BadValue);
    return;
  }
  WriteU32(std::bit_cast<std::uint32_t>(value));
}

void ByteWriter::WriteString(std::string_view text, std::size_t maxBytes) {
  WriteBytes({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, maxBytes);
}

void ByteWriter::WriteBytes(std::span<const std::uint8_t> bytes, std::size_t maxBytes) {
  // This is the field's own limit; the message limit is checked separately as the prefix and the
  // bytes are appended.
  if (bytes.size() > maxBytes) {
    Fail(CodecError::Oversized);
    return;
  }
  WriteVarU64(bytes.size());
  WriteRaw(bytes);
}

// Adds no length, so the reader must know the size some other way or take the rest.
void ByteWriter::WriteRaw(std::span<const std::uint8_t> bytes) {
  if (Reserve(bytes.size())) bytes_.insert(bytes_.end(), bytes.begin(), bytes.end());
}

void ByteWriter::WriteVec2(const Vec2& v) {
  WriteFloat(v.x);
  WriteFloat(v.y);
}

void ByteWriter::WriteVec3(const Vec3& v) {
  WriteFloat(v.x);
  WriteFloat(v.y);
  WriteFloat(v.z);
}

void ByteWriter::WriteQuat(const Quat& q) {
  WriteFloat(q.x);
  WriteFloat(q.y);
  WriteFloat(q.z);
  WriteFloat(q.w);
}

void ByteWriter::WriteObjectRef(const NetworkObjectRef& ref) {
  // 0 is the empty reference; any other value is the id plus one, so an empty reference costs a byte.
  WriteVarU64(ref.valid ? std::uint64_t{ref.id} + 1 : 0);
}

}  // namespace netcode
