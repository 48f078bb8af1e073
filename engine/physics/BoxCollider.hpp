#pragma once
// A box-shaped collider, sized in the object's local axes.
#include "engine/physics/Collider.hpp"

namespace engine {

class BoxCollider final : public Collider {
 public:
  explicit BoxCollider(const glm::vec3& size = glm::vec3(1.0F)) : size(size) {}

  glm::vec3 size;  // full edge lengths

  [[nodiscard]] ColliderShape Shape(const glm::vec3& worldScale) const override;
};

}  // namespace engine
