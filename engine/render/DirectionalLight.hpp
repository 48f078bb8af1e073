#pragma once
// The scene's one light: it shines along its object's forward axis (-z), plus the ambient colour.
#include "engine/core/Color.hpp"
#include "engine/core/Component.hpp"
#include "engine/render/Lighting.hpp"

namespace engine {

class DirectionalLight final : public Component {
 public:
  Color color{1.0F, 0.97F, 0.92F, 1.0F};
  float intensity = 1.0F;
  Color ambient{0.42F, 0.45F, 0.52F, 1.0F};

  [[nodiscard]] Lighting ToLighting() const;
};

}  // namespace engine
