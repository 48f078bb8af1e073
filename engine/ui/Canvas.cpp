#include "engine/ui/Canvas.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

float Canvas::ScaleFactor(glm::vec2 screenSize) const {
  if (screenSize.x <= 0.0F || screenSize.y <= 0.0F || referenceResolution.x <= 0.0F || referenceResolution.y <= 0.0F) return 1.0F;
  // Blending in log space keeps the factor symmetric: halving either side halves its share.
  const float match = std::clamp(matchWidthOrHeight, 0.0F, 1.0F);
  const float logWidth = std::log2(screenSize.x / referenceResolution.x);
  const float logHeight = std::log2(screenSize.y / referenceResolution.y);
  return std::exp2(logWidth + (logHeight - logWidth) * match);
}

glm::vec2 Canvas::CanvasSize(glm::vec2 screenSize) const { return screenSize / ScaleFactor(screenSize); }

}  // namespace engine
