/*
 * Scales a box to positive half extents: edge 2 at scale -3 gives 3.
 */
#include "engine/physics/BoxCollider.hpp"

#include <glm/common.hpp>

namespace engine {

ColliderShape BoxCollider::Shape(const glm::vec3& worldScale) const {
  return {ColliderShape::Kind::Box, glm::abs(size * worldScale) * 0.5F};
}

}  // namespace engine
