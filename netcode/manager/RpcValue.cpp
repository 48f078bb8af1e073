/*
 * Maps wire value types to readable names for use in text.
 */
#include "netcode/manager/RpcValue.hpp"

namespace netcode {

std::string_view ValueTypeName(ValueType type) {
  switch (type) {
    // Null is also how an empty optional argument travels.
    case ValueType::Null: return "nothing";
    case ValueType::Bool: return "bool";
    case ValueType::Int32: return "int32";
    case ValueType::UInt32: return "uint32";
    case ValueType::Int64: return "int64";
    case ValueType::UInt64: return "uint64";
    case ValueType::Float: return "float";
    case ValueType::String: return "string";
    case ValueType::Vec2: return "vector2";
    case ValueType::Vec3: return "vector3";
    case ValueType::Quat: return "quaternion";
    case ValueType::ObjectRef: return "object reference";
  }
  // Reached only by a value outside the enumerators; without a default case, compilers can warn
  // about an unhandled one.
  return "unknown";
}

}  // namespace netcode
