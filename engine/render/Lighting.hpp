#pragma once
// One directional light plus ambient, the only lighting the renderer knows.
#include <glm/geometric.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.hpp"

namespace engine {

struct Lighting {
  glm::vec3 direction = glm::normalize(glm::vec3(-0.35F, -0.8F, -0.5F));  // the way the light travels
  Color color{1.0F, 0.97F, 0.92F, 1.0F};
  float intensity = 1.0F;
  Color ambient{0.42F, 0.45F, 0.52F, 1.0F};
};

}  // namespace engine
