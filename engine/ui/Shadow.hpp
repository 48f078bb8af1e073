#pragma once
// A drop shadow under the Image or Label on the same object: the same shape, offset and darkened.
#include <glm/vec2.hpp>

#include "engine/core/Color.hpp"
#include "engine/core/Component.hpp"

namespace engine {

class Shadow final : public Component {
 public:
  Color color{0.0F, 0.0F, 0.0F, 0.35F};
  glm::vec2 offset{0.0F, -6.0F};  // canvas units
};

}  // namespace engine
