/*
 * Decodes little-endian integers, varints, floats, text and small structs by moving one offset
 * through a borrowed span. Fixed-size reads and each varint byte pass through Need, which refuses
 * once an error is held, so composite reads can call the simpler ones without checking in between.
 * Range and format checks sit on top and report through the same Fail. The span's memory must
 * outlive the reader and anything ReadRest returns.
 */
#include "netcode/codec/ByteReader.hpp"

#include <bit>
#include <cmath>
#include <limits>

namespace netcode {

ByteReader::ByteReader(std::span<const std::uint8_t> data, std::size_t maxBytes) : data_(data) {
  if (data.size() > maxBytes) {
    // An oversized message is refused whole: nothing of it is read.
    data_ = {};
    Fail(CodecError::Oversized);
  }
}

void ByteReader::Fail(CodecError error) {
  // Later failures are dropped, so the code and offset keep pointing at the root cause rather than
  // at its consequences.
  if (error_.code == CodecError::None) error_ = {error, offset_};
}

bool ByteReader::Need(std::size_t count) {
  if (!Ok()) return false;
  // Comparing with what remains, instead of adding count to the offset, cannot overflow on a huge
  // count.
  if (count > Remaining()) {
    Fail(CodecError::Truncated);
    return false;
  }
  return true;
}

std::uint8_t ByteReader::ReadU8() {
  if (!Need(1)) return 0;
  return data_[offset_++];
}

std::uint16_t ByteReader::ReadU16() {
  if (!Need(2)) return 0;
  std::uint16_t value = 0;
  // Lowest byte first: 0x34 then 0x12 gives 0x1234.
  for (int i = 0; i < 2; ++i) value |= static_cast<std::uint16_t>(data_[offset_++] << (8 * i));
  return value;
}

std::uint32_t ByteReader::ReadU32() {
  if (!Need(4)) return 0;
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(data_[offset_++]) << (8 * i);
  return value;
}

std::uint64_t ByteReader::ReadU64() {
  if (!Need(8)) return 0;
  std::uint64_t value = 0;
  for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(data_[offset_++]) << (8 * i);
  return value;
}

// Seven bits per byte, lowest group first, with the high bit set while more follow. AC 02 reads as
// 0x2C + (2 << 7) = 300.
std::uint64_t ByteReader::ReadVarU64() {
  std::uint64_t value = 0;
  for (int i = 0; i < 10; ++i) {
    if (!Need(1)) return 0;
    const std::uint8_t byte = data_[offset_++];
    // The tenth byte may only carry the top bit of a 64-bit value.
    if (i == 9 && byte > 1) {
      Fail(CodecError::BadVarint);
      return 0;
    }
    value |= static_cast<std::uint64_t>(byte & 0x7F) << (7 * i);
    if ((byte & 0x80) == 0) {
      // Only the shortest form is accepted, so every value has exactly one encoding.
      if (byte == 0 && i > 0) {
        Fail(CodecError::BadVarint);
        return 0;
      }
      return value;
    }
  }
  Fail(CodecError::BadVarint);
  return 0;
}

std::int64_t ByteReader::ReadVarI64() {
  const std::uint64_t bits = ReadVarU64();
  // Undoes zigzag: the low bit holds the sign and becomes a mask of all zeros or all ones. 3 gives
  // 1 ^ ~0 = -2, and 4 gives 2.
  return static_cast<std::int64_t>((bits >> 1) ^ (~(bits & 1) + 1));
}

std::uint32_t ByteReader::ReadVarU32() {
  const std::uint64_t value = ReadVarU64();
  if (value > std::numeric_limits<std::uint32_t>::max()) {
    Fail(CodecError::BadVarint);
    return 0;
  }
  return static_cast<std::uint32_t>(value);
}

std::uint16_t ByteReader::ReadVarU16() {
  const std::uint64_t value = ReadVarU64();
  if (value > std::numeric_limits<std::uint16_t>::max()) {
    Fail(CodecError::BadVarint);
    return 0;
  }
  return static_cast<std::uint16_t>(value);
}

std::int32_t ByteReader::ReadI32() {
  const std::int64_t value = ReadVarI64();
  if (value < std::numeric_limits<std::int32_t>::min() || value > std::numeric_limits<std::int32_t>::max()) {
    Fail(CodecError::BadVarint);
    return 0;
  }
  return static_cast<std::int32_t>(value);
}

float ByteReader::ReadFloat() {
  // After a failed ReadU32 the bits are 0, which is a finite 0.0, so the first error stands.
  const float value = std::bit_cast<float>(ReadU32());
  if (!std::isfinite(value)) {
    Fail(CodecError::BadValue);
    return 0;
  }
  return value;
}

bool ByteReader::ReadBool() {
  const std::uint8_t byte = ReadU8();
  // Just 0 and 1 are accepted, so a bool has one encoding.
  if (byte > 1) {
    Fail(CodecError::BadValue);
    return false;
  }
  return byte == 1;
}

std::vector<std::uint8_t> ByteReader::ReadBytes(std::size_t maxBytes) {
  const std::uint64_t length = ReadVarU64();
  if (!Ok()) return {};
  // The limit is checked before the cast and the allocation, so a forged length can neither be
  // narrowed nor reserve memory.
  if (length > maxBytes) {
    Fail(CodecError::Oversized);
    return {};
  }
  if (!Need(static_cast<std::size_t>(length))) return {};
  std::vector<std::uint8_t> bytes(data_.begin() + static_cast<std::ptrdiff_t>(offset_),
                                  data_.begin() + static_cast<std::ptrdiff_t>(offset_ + length));
  offset_ += static_cast<std::size_t>(length);
  return bytes;
}

std::string ByteReader::ReadString(std::size_t maxBytes) {
  const std::size_t start = offset_;
  std::vector<std::uint8_t> bytes = ReadBytes(maxBytes);
  if (!Ok()) return {};
  if (!IsValidUtf8(bytes)) {
    // Rewinding makes the recorded error offset point at the string's length prefix instead of
    // past its text.
    offset_ = start;
    Fail(CodecError::BadValue);
    return {};
  }
  return std::string(bytes.begin(), bytes.end());
}

std::size_t ByteReader::ReadCount(std::size_t maxCount) {
  const std::uint64_t count = ReadVarU64();
  if (!Ok()) return 0;
  if (count > maxCount || count > Remaining()) {
    // When a count breaks both limits, Truncated is the one reported.
    Fail(count > Remaining() ? CodecError::Truncated : CodecError::Oversized);
    return 0;
  }
  return static_cast<std::size_t>(count);
}

// Returns a view into the original data, not a copy, and leaves nothing remaining.
std::span<const std::uint8_t> ByteReader::ReadRest() {
  if (!Ok()) return {};
  auto rest = data_.subspan(offset_);
  offset_ = data_.size();
  return rest;
}

Vec2 ByteReader::ReadVec2() {
  Vec2 v;
  v.x = ReadFloat();
  v.y = ReadFloat();
  return v;
}

Vec3 ByteReader::ReadVec3() {
  Vec3 v;
  v.x = ReadFloat();
  v.y = ReadFloat();
  v.z = ReadFloat();
  return v;
}

Quat ByteReader::ReadQuat() {
  Quat q;
  q.x = ReadFloat();
  q.y = ReadFloat();
  q.z = ReadFloat();
  q.w = ReadFloat();
  return q;
}

NetworkObjectRef ByteReader::ReadObjectRef() {
  const std::uint64_t raw = ReadVarU64();
  if (!Ok() || raw == 0) return {};
  // The wire value is the id plus one, so 1 means id 0. Zero has already returned, so the
  // subtraction cannot wrap.
  if (raw - 1 > std::numeric_limits<NetworkObjectId>::max()) {
    Fail(CodecError::BadVarint);
    return {};
  }
  return NetworkObjectRef::To(static_cast<NetworkObjectId>(raw - 1));
}

bool ByteReader::ExpectEnd() {
  // An earlier failure is kept; leftover bytes count as an error only after clean reads.
  if (Ok() && Remaining() != 0) Fail(CodecError::TrailingBytes);
  return Ok();
}

// Decodes each sequence to its code point and then checks the range. C3 A9 gives (3 << 6) | 0x29 =
// 0xE9, which is at least 0x80 and passes.
bool IsValidUtf8(std::span<const std::uint8_t> bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::uint8_t lead = bytes[i];
    std::size_t extra = 0;
    std::uint32_t codePoint = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      codePoint = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      codePoint = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      codePoint = lead & 0x07;
    } else {
      return false;
    }
    // i is below the size here, so the subtraction cannot wrap; a sequence cut off by the end is
    // refused.
    if (extra > bytes.size() - i - 1) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      const std::uint8_t next = bytes[i + k];
      if ((next & 0xC0) != 0x80) return false;
      codePoint = (codePoint << 6) | (next & 0x3F);
    }
    static constexpr std::uint32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
    // The minimum for each length rejects overlong forms: C0 80 decodes to 0, below the 0x80 a
    // two-byte form must reach.
    if (codePoint < kMinimum[extra] || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

}  // namespace netcode
