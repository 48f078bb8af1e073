/*
 * Computes the centred fit of an image in a window and the inverse mapping from window points to
 * image pixels.
 */
#include "engine/render/Letterbox.hpp"

#include <algorithm>

#include <glm/common.hpp>

namespace engine {

Letterbox Letterbox::Fit(glm::vec2 imageSize, glm::vec2 windowSize) {
  if (imageSize.x <= 0.0F || imageSize.y <= 0.0F || windowSize.x <= 0.0F || windowSize.y <= 0.0F) {
    return {{0.0F, 0.0F}, glm::max(windowSize, glm::vec2(0.0F))};
  }
  // The smaller ratio lets both sides fit: 1600x900 in 1000x1000 scales by 0.625 to 1000x562.5,
  // with bars of 218.75 above and below.
  const float scale = std::min(windowSize.x / imageSize.x, windowSize.y / imageSize.y);
  const glm::vec2 size = imageSize * scale;
  return {(windowSize - size) * 0.5F, size};
}

glm::vec2 Letterbox::WindowToImage(glm::vec2 windowPoint, glm::vec2 imageSize) const {
  if (size.x <= 0.0F || size.y <= 0.0F) return {0.0F, 0.0F};
  const glm::vec2 inside = (windowPoint - origin) / size;  // 0..1, y down
  return {inside.x * imageSize.x, (1.0F - inside.y) * imageSize.y};
}

}  // namespace engine
