#pragma once
// A capsule along one local axis; `height` is the total length, caps included.
#include "engine/physics/Collider.hpp"

namespace engine {

class CapsuleCollider final : public Collider {
 public:
  enum class Direction { X = 0, Y = 1, Z = 2 };

  CapsuleCollider(float radius = 0.5F, float height = 2.0F, Direction direction = Direction::Y)
      : radius(radius), height(height), direction(direction) {}

  float radius;
  float height;
  Direction direction;

  [[nodiscard]] ColliderShape Shape(const glm::vec3& worldScale) const override;
};

}  // namespace engine
