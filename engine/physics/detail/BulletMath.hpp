/*
 * Converts vectors, rotations and whole poses between glm and Bullet component by component,
 * through overloads chosen by the argument's type.
 */
#pragma once
// Conversions between glm and Bullet values. Private to engine/physics: outside the include roots.
#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine::detail {

[[nodiscard]] inline btVector3 ToBullet(const glm::vec3& v) { return {v.x, v.y, v.z}; }
[[nodiscard]] inline glm::vec3 ToGlm(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
// Bullet's quaternion constructor takes w last and glm's takes it first, so the two directions
// list the components in different orders.
[[nodiscard]] inline btQuaternion ToBullet(const glm::quat& q) { return {q.x, q.y, q.z, q.w}; }
[[nodiscard]] inline glm::quat ToGlm(const btQuaternion& q) { return {q.w(), q.x(), q.y(), q.z()}; }
[[nodiscard]] inline btTransform ToBullet(const glm::quat& rotation, const glm::vec3& position) {
  return btTransform(ToBullet(rotation), ToBullet(position));
}

}  // namespace engine::detail
