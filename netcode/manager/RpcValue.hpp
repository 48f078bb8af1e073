#pragma once
// Conversions between the C++ types that remote calls and replicated variables carry and the wire's
// tagged Value. Decoding is strict: a value of another type than the one expected is refused, never
// converted, so a peer cannot slip a string where an integer is due.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "netcode/codec/Value.hpp"

namespace netcode {

template <class T>
struct RpcValue;

template <class T>
concept RpcValueType = requires(const T& v, const Value& value, T& out) {
  { RpcValue<T>::To(v) } -> std::same_as<Value>;
  { RpcValue<T>::From(value, out) } -> std::same_as<bool>;
};

namespace detail {
// The wire types that map one to one onto a Value alternative.
template <class T>
struct DirectValue {
  static Value To(const T& v) { return Value{v}; }
  static bool From(const Value& value, T& out) {
    const T* held = std::get_if<T>(&value);
    if (held == nullptr) return false;
    out = *held;
    return true;
  }
};
}  // namespace detail

template <> struct RpcValue<bool> : detail::DirectValue<bool> {};
template <> struct RpcValue<std::int32_t> : detail::DirectValue<std::int32_t> {};
template <> struct RpcValue<std::uint32_t> : detail::DirectValue<std::uint32_t> {};
template <> struct RpcValue<std::int64_t> : detail::DirectValue<std::int64_t> {};
template <> struct RpcValue<std::uint64_t> : detail::DirectValue<std::uint64_t> {};
template <> struct RpcValue<float> : detail::DirectValue<float> {};
template <> struct RpcValue<std::string> : detail::DirectValue<std::string> {};
template <> struct RpcValue<Vec2> : detail::DirectValue<Vec2> {};
template <> struct RpcValue<Vec3> : detail::DirectValue<Vec3> {};
template <> struct RpcValue<Quat> : detail::DirectValue<Quat> {};
template <> struct RpcValue<NetworkObjectRef> : detail::DirectValue<NetworkObjectRef> {};

template <>
struct RpcValue<glm::vec2> {
  static Value To(const glm::vec2& v) { return Value{Vec2{v.x, v.y}}; }
  static bool From(const Value& value, glm::vec2& out) {
    const Vec2* held = std::get_if<Vec2>(&value);
    if (held == nullptr) return false;
    out = {held->x, held->y};
    return true;
  }
};

template <>
struct RpcValue<glm::vec3> {
  static Value To(const glm::vec3& v) { return Value{Vec3{v.x, v.y, v.z}}; }
  static bool From(const Value& value, glm::vec3& out) {
    const Vec3* held = std::get_if<Vec3>(&value);
    if (held == nullptr) return false;
    out = {held->x, held->y, held->z};
    return true;
  }
};

template <>
struct RpcValue<glm::quat> {
  static Value To(const glm::quat& q) { return Value{Quat{q.x, q.y, q.z, q.w}}; }
  static bool From(const Value& value, glm::quat& out) {
    const Quat* held = std::get_if<Quat>(&value);
    if (held == nullptr) return false;
    out = glm::quat(held->w, held->x, held->y, held->z);
    return true;
  }
};

// Enumerations travel as their 32-bit value.
template <class E>
  requires std::is_enum_v<E>
struct RpcValue<E> {
  static Value To(const E& v) { return Value{static_cast<std::int32_t>(v)}; }
  static bool From(const Value& value, E& out) {
    const std::int32_t* held = std::get_if<std::int32_t>(&value);
    if (held == nullptr) return false;
    out = static_cast<E>(*held);
    return true;
  }
};

// An argument that may be absent travels as Null.
template <class T>
struct RpcValue<std::optional<T>> {
  static Value To(const std::optional<T>& v) { return v ? RpcValue<T>::To(*v) : Value{}; }
  static bool From(const Value& value, std::optional<T>& out) {
    if (std::holds_alternative<std::monostate>(value)) {
      out.reset();
      return true;
    }
    T inner{};
    if (!RpcValue<T>::From(value, inner)) return false;
    out = std::move(inner);
    return true;
  }
};

std::string_view ValueTypeName(ValueType type);

}  // namespace netcode
