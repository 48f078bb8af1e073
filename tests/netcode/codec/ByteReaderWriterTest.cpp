/*
 * Pins down the byte format that ByteWriter produces and ByteReader accepts, and the error each
 * gives for input it refuses. A reader takes fields in the order they were written and keeps its
 * first error, after which reads give zero values, so a caller may read a whole message and check
 * once at the end. Most refusals are tested with hand-made bytes, because the writer would not
 * produce them.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "netcode/codec/ByteReader.hpp"
#include "netcode/codec/ByteWriter.hpp"

namespace netcode {
namespace {

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> out;
  for (int v : values) out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

TEST(ByteWriterReader, RoundTripsEveryFieldType) {
  ByteWriter w;
  w.WriteU8(0xAB);
  w.WriteU16(0xBEEF);
  w.WriteU32(0xDEADBEEF);
  w.WriteU64(0x0123456789ABCDEFull);
  // The extreme values need the longest varints, so they exercise the final byte as well.
  w.WriteVarU64(std::numeric_limits<std::uint64_t>::max());
  w.WriteVarI64(std::numeric_limits<std::int64_t>::min());
  w.WriteI32(-7);
  w.WriteFloat(-1.5f);
  w.WriteBool(true);
  w.WriteString("Swish ✓");
  w.WriteVec2({1, 2});
  w.WriteVec3({3, 4, 5});
  w.WriteQuat({0, 0, 0.7071f, 0.7071f});
  // Id 0, no reference and the largest id must stay three different things on the wire.
  w.WriteObjectRef(NetworkObjectRef::To(0));
  w.WriteObjectRef({});
  w.WriteObjectRef(NetworkObjectRef::To(std::numeric_limits<std::uint32_t>::max()));
  ASSERT_TRUE(w.Ok());

  ByteReader r(w.Bytes());
  EXPECT_EQ(r.ReadU8(), 0xAB);
  EXPECT_EQ(r.ReadU16(), 0xBEEF);
  EXPECT_EQ(r.ReadU32(), 0xDEADBEEFu);
  EXPECT_EQ(r.ReadU64(), 0x0123456789ABCDEFull);
  EXPECT_EQ(r.ReadVarU64(), std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(r.ReadVarI64(), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(r.ReadI32(), -7);
  EXPECT_EQ(r.ReadFloat(), -1.5f);
  EXPECT_TRUE(r.ReadBool());
  EXPECT_EQ(r.ReadString(), "Swish ✓");
  EXPECT_EQ(r.ReadVec2(), (Vec2{1, 2}));
  EXPECT_EQ(r.ReadVec3(), (Vec3{3, 4, 5}));
  EXPECT_EQ(r.ReadQuat(), (Quat{0, 0, 0.7071f, 0.7071f}));
  EXPECT_EQ(r.ReadObjectRef(), NetworkObjectRef::To(0));
  EXPECT_EQ(r.ReadObjectRef(), NetworkObjectRef{});
  EXPECT_EQ(r.ReadObjectRef(), NetworkObjectRef::To(std::numeric_limits<std::uint32_t>::max()));
  EXPECT_TRUE(r.ExpectEnd());
}

TEST(ByteWriterReader, VarintsAreShortForSmallValues) {
  ByteWriter w;
  w.WriteVarU64(127);
  EXPECT_EQ(w.Size(), 1u);
  w.WriteI32(-1);
  // The sizes are running totals. -1 takes one byte here, while its 32 bits written as a plain
  // unsigned varint would take five.
  EXPECT_EQ(w.Size(), 2u);
  w.WriteObjectRef({});
  EXPECT_EQ(w.Size(), 3u);
}

TEST(ByteReader, TruncatedFieldIsAnErrorWithItsOffset) {
  const auto data = Bytes({1, 2, 3});
  ByteReader r(data);
  // The low byte comes first: 1, 2 reads as 0x0201.
  EXPECT_EQ(r.ReadU16(), 0x0201);
  // Four bytes are wanted and one is left. The error's offset, 2, is where the failed field
  // begins.
  EXPECT_EQ(r.ReadU32(), 0u);
  EXPECT_FALSE(r.Ok());
  EXPECT_EQ(r.Error().code, CodecError::Truncated);
  EXPECT_EQ(r.Error().offset, 2u);
  // Every later read returns zero values and keeps the first error.
  EXPECT_EQ(r.ReadU8(), 0);
  EXPECT_EQ(r.Error().offset, 2u);
}

TEST(ByteReader, RefusesOverlongAndNonMinimalVarints) {
  // Nine bytes carry 63 bits, so a tenth may add just one more; 0x02 would set bit 64.
  const auto overlong = Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02});
  ByteReader a(overlong);
  a.ReadVarU64();
  EXPECT_EQ(a.Error().code, CodecError::BadVarint);

  // This spells 1 with an empty second group. Refusing it leaves one spelling for each number.
  const auto nonMinimal = Bytes({0x81, 0x00});
  ByteReader b(nonMinimal);
  b.ReadVarU64();
  EXPECT_EQ(b.Error().code, CodecError::BadVarint);

  const auto unterminated = Bytes({0x81, 0x81});
  ByteReader c(unterminated);
  c.ReadVarU64();
  EXPECT_EQ(c.Error().code, CodecError::Truncated);

  ByteWriter big;
  // A sound 64-bit varint, refused because it does not fit the 32 bits asked for.
  big.WriteVarU64(std::uint64_t{1} << 40);
  ByteReader d(big.Bytes());
  d.ReadVarU32();
  EXPECT_EQ(d.Error().code, CodecError::BadVarint);
}

TEST(ByteReader, RefusesBadBoolsAndNonFiniteFloats) {
  const auto badBool = Bytes({2});
  ByteReader a(badBool);
  a.ReadBool();
  EXPECT_EQ(a.Error().code, CodecError::BadValue);

  // 0x7FC00000 with the low byte first, a NaN.
  const auto nan = Bytes({0x00, 0x00, 0xC0, 0x7F});
  ByteReader b(nan);
  b.ReadFloat();
  EXPECT_EQ(b.Error().code, CodecError::BadValue);

  ByteWriter w;
  w.WriteFloat(std::numeric_limits<float>::infinity());
  EXPECT_EQ(w.Error(), CodecError::BadValue);
}

TEST(ByteReader, StringLengthIsLimitedBeforeAnyCopy) {
  ByteWriter w;
  w.WriteString(std::string(100, 'x'));
  ByteReader r(w.Bytes());
  EXPECT_EQ(r.ReadString(10), "");
  EXPECT_EQ(r.Error().code, CodecError::Oversized);

  // A length that claims more bytes than the message has is truncation, not an allocation.
  const auto lying = Bytes({0xFF, 0xFF, 0x03, 'a'});
  // The length decodes to 127 + 127 * 128 + 3 * 16384 = 65535. That is within the limit of 1 <<
  // 20, so the refusal comes from the single byte that follows.
  ByteReader s(lying);
  s.ReadString(1 << 20);
  EXPECT_EQ(s.Error().code, CodecError::Truncated);
}

TEST(ByteReader, RefusesInvalidUtf8) {
  const auto bad = Bytes({2, 0xC0, 0xAF});  // overlong '/'
  ByteReader r(bad);
  r.ReadString();
  EXPECT_EQ(r.Error().code, CodecError::BadValue);
  EXPECT_FALSE(IsValidUtf8(Bytes({0xED, 0xA0, 0x80})));  // a surrogate
  EXPECT_FALSE(IsValidUtf8(Bytes({0xF4, 0x90, 0x80, 0x80})));  // above U+10FFFF
  EXPECT_TRUE(IsValidUtf8(Bytes({0xF0, 0x9F, 0x8F, 0x80})));  // a basketball
}

TEST(ByteReader, CountCannotExceedTheBytesLeft) {
  // 200 has its top bit set, so the count takes two bytes: 72 + 1 * 128 = 200, with one byte left
  // for it.
  const auto data = Bytes({200, 1, 2});
  ByteReader r(data);
  EXPECT_EQ(r.ReadCount(1000), 0u);
  EXPECT_EQ(r.Error().code, CodecError::Truncated);
  // Five bytes do follow, so it is the limit of 4 that refuses this count.
  const auto small = Bytes({5, 1, 1, 1, 1, 1});
  ByteReader s(small);
  s.ReadCount(4);
  EXPECT_EQ(s.Error().code, CodecError::Oversized);
}

TEST(ByteReader, OversizedMessageIsRefusedWhole) {
  const std::vector<std::uint8_t> data(kMaxMessageBytes + 1, 0);
  ByteReader r(data);
  // The error is there before any read, so the size is checked on construction.
  EXPECT_EQ(r.Error().code, CodecError::Oversized);
  EXPECT_EQ(r.ReadU8(), 0);
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(ByteReader, TrailingBytesAreAnError) {
  const auto data = Bytes({1, 2});
  ByteReader r(data);
  r.ReadU8();
  EXPECT_FALSE(r.ExpectEnd());
  EXPECT_EQ(r.Error().code, CodecError::TrailingBytes);
}

TEST(ByteWriter, StopsAtItsLimit) {
  ByteWriter w(4);
  w.WriteU32(1);
  EXPECT_TRUE(w.Ok());
  w.WriteU8(1);
  EXPECT_EQ(w.Error(), CodecError::Oversized);
  // The refused byte leaves no trace: the size stays at the limit.
  EXPECT_EQ(w.Size(), 4u);
  ByteWriter s;
  s.WriteString("abcdef", 3);
  EXPECT_EQ(s.Error(), CodecError::Oversized);
}

}  // namespace
}  // namespace netcode
