/*
 * Writes and reads a variant value as one tag byte followed by a body that depends on the type.
 * The tag is the variant's index on the way out and a ValueType on the way in, so the variant, the
 * enum and both functions must change together. Read errors stay in the reader and are not
 * returned.
 */
#include "netcode/codec/Value.hpp"

#include "netcode/codec/Overloaded.hpp"

namespace netcode {

void WriteValue(ByteWriter& writer, const Value& value) {
  // A std::uint32_t has index 3, so it goes out as byte 3 and then its number; a null is the byte
  // 0 alone.
  writer.WriteU8(static_cast<std::uint8_t>(value.index()));
  std::visit(Overloaded{
                 [](std::monostate) {},
                 [&](bool v) { writer.WriteBool(v); },
                 [&](std::int32_t v) { writer.WriteI32(v); },
                 [&](std::uint32_t v) { writer.WriteVarU32(v); },
                 [&](std::int64_t v) { writer.WriteVarI64(v); },
                 [&](std::uint64_t v) { writer.WriteVarU64(v); },
                 [&](float v) { writer.WriteFloat(v); },
                 [&](const std::string& v) { writer.WriteString(v); },
                 [&](const Vec2& v) { writer.WriteVec2(v); },
                 [&](const Vec3& v) { writer.WriteVec3(v); },
                 [&](const Quat& v) { writer.WriteQuat(v); },
                 [&](const NetworkObjectRef& v) { writer.WriteObjectRef(v); },
             },
             value);
}

Value ReadValue(ByteReader& reader) {
  const auto tag = static_cast<ValueType>(reader.ReadU8());
  // After a failed read the byte means nothing, yet it could still match a case below.
  if (!reader.Ok()) return {};
  switch (tag) {
    case ValueType::Null: return {};
    case ValueType::Bool: return reader.ReadBool();
    case ValueType::Int32: return reader.ReadI32();
    case ValueType::UInt32: return reader.ReadVarU32();
    case ValueType::Int64: return reader.ReadVarI64();
    case ValueType::UInt64: return reader.ReadVarU64();
    case ValueType::Float: return reader.ReadFloat();
    case ValueType::String: return reader.ReadString();
    case ValueType::Vec2: return reader.ReadVec2();
    case ValueType::Vec3: return reader.ReadVec3();
    case ValueType::Quat: return reader.ReadQuat();
    case ValueType::ObjectRef: return reader.ReadObjectRef();
  }
  // A tag such as 12 matches no case and ends here. The empty result looks like a real null, so
  // callers must check Ok().
  reader.Fail(CodecError::BadValue);
  return {};
}

}  // namespace netcode
