/*
 * Mirrored axes count by their size: radius 0.5 at scale (-3, 1, 2) gives a sphere of 1.5.
 */
#include "engine/physics/SphereCollider.hpp"

#include <glm/common.hpp>

namespace engine {

ColliderShape SphereCollider::Shape(const glm::vec3& worldScale) const {
  const glm::vec3 scale = glm::abs(worldScale);
  const float largest = glm::max(scale.x, glm::max(scale.y, scale.z));
  return {ColliderShape::Kind::Sphere, glm::vec3(radius * largest, 0.0F, 0.0F)};
}

}  // namespace engine
