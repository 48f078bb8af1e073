#pragma once
// Base of the shapes that collide. A collider belongs to the nearest enabled RigidBody on its own
// object or above it (several colliders of one body form a compound); without one it is static and
// follows its transform. A trigger takes part in no contact and reports bodies entering and leaving it.
// Sizes scale with the object's world scale.
#include <glm/vec3.hpp>

#include "engine/core/Component.hpp"
#include "engine/physics/PhysicsMaterial.hpp"

namespace engine {

class RigidBody;

namespace detail {
struct ColliderSlot;
class PhysicsEngine;
}

// A collider's geometry in its own object's axes, sizes already scaled.
struct ColliderShape {
  enum class Kind { Sphere, Box, Capsule };
  Kind kind = Kind::Sphere;
  glm::vec3 size{0.0F};  // sphere: x radius; box: half extents; capsule: x radius, y total height
  int axis = 1;          // capsule axis: 0 x, 1 y, 2 z

  friend bool operator==(const ColliderShape&, const ColliderShape&) = default;
};

// A world-space axis-aligned box.
struct ColliderBounds {
  glm::vec3 center{0.0F};
  glm::vec3 extents{0.0F};  // half size
  [[nodiscard]] glm::vec3 min() const { return center - extents; }
  [[nodiscard]] glm::vec3 max() const { return center + extents; }
};

class Collider : public Component {
 public:
  bool isTrigger = false;
  PhysicsMaterial material;
  glm::vec3 center{0.0F};  // offset in the object's local space

  // The body this collider moves with, found up the hierarchy; null when static.
  [[nodiscard]] RigidBody* attachedRigidBody() const;
  // World box around the shape as placed by its transform now.
  [[nodiscard]] ColliderBounds bounds() const;
  // Geometry for a given world scale of the object.
  [[nodiscard]] virtual ColliderShape Shape(const glm::vec3& worldScale) const = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class detail::PhysicsEngine;
  detail::ColliderSlot* slot_ = nullptr;
};

}  // namespace engine
