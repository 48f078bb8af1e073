/*
 * Scales a capsule by its axis: the larger crosswise scale sets the radius, keeping it round.
 */
#include "engine/physics/CapsuleCollider.hpp"

#include <glm/common.hpp>

namespace engine {

ColliderShape CapsuleCollider::Shape(const glm::vec3& worldScale) const {
  const int axis = static_cast<int>(direction);
  const glm::vec3 scale = glm::abs(worldScale);
  float across = 0.0F;
  for (int i = 0; i < 3; ++i) {
    if (i != axis) across = glm::max(across, scale[i]);
  }
  // Radius 0.5 and height 2 along Y at scale (1, 1, 3) give radius 1.5 and height 3.
  const float scaledRadius = radius * across;
  // A capsule is never shorter than its two caps.
  const float scaledHeight = glm::max(height * scale[axis], 2.0F * scaledRadius);
  return {ColliderShape::Kind::Capsule, glm::vec3(scaledRadius, scaledHeight, 0.0F), axis};
}

}  // namespace engine
