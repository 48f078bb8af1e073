#pragma once
// Plain value types that travel on the wire: vectors, a rotation, and a reference to a networked object.

#include <compare>
#include <cstdint>

namespace netcode {

struct Vec2 {
  float x = 0, y = 0;
  bool operator==(const Vec2&) const = default;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  bool operator==(const Vec3&) const = default;
};

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;
  bool operator==(const Quat&) const = default;
};

using NetworkObjectId = std::uint32_t;

// A reference to a networked object that may be empty; it resolves on the receiving side to the object
// with that id, or to nothing.
struct NetworkObjectRef {
  NetworkObjectId id = 0;
  bool valid = false;

  static NetworkObjectRef To(NetworkObjectId objectId) { return {objectId, true}; }
  bool operator==(const NetworkObjectRef&) const = default;
};

}  // namespace netcode
