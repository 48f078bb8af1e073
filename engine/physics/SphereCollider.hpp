#pragma once
// A ball-shaped collider; the largest axis of the world scale scales its radius.
#include "engine/physics/Collider.hpp"

namespace engine {

class SphereCollider final : public Collider {
 public:
  explicit SphereCollider(float radius = 0.5F) : radius(radius) {}

  float radius;

  [[nodiscard]] ColliderShape Shape(const glm::vec3& worldScale) const override;
};

}  // namespace engine
