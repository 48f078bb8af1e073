#pragma once
// One typed argument of a remote call or value of a replicated variable, written with a one-byte type
// tag so that the receiver can check it against what the call expects.

#include <cstdint>
#include <string>
#include <variant>

#include "netcode/codec/ByteReader.hpp"
#include "netcode/codec/ByteWriter.hpp"
#include "netcode/codec/WireTypes.hpp"

namespace netcode {

enum class ValueType : std::uint8_t {
  Null = 0,  // an absent value (for example a string that "may be absent")
  Bool = 1,
  Int32 = 2,
  UInt32 = 3,
  Int64 = 4,
  UInt64 = 5,
  Float = 6,
  String = 7,
  Vec2 = 8,
  Vec3 = 9,
  Quat = 10,
  ObjectRef = 11,
};

// The alternatives are in ValueType order.
using Value = std::variant<std::monostate, bool, std::int32_t, std::uint32_t, std::int64_t, std::uint64_t,
                           float, std::string, Vec2, Vec3, Quat, NetworkObjectRef>;

inline ValueType TypeOf(const Value& value) { return static_cast<ValueType>(value.index()); }

void WriteValue(ByteWriter& writer, const Value& value);
Value ReadValue(ByteReader& reader);

}  // namespace netcode
