/*
 * Works out one shadow disc from the object's height above the floor.
 */
#include "engine/render/BlobShadow.hpp"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/core/Transform.hpp"

namespace engine {

std::optional<ShadowDraw> BlobShadow::Shadow() const {
  const glm::vec3 position = transform().WorldPosition();
  const float height = position.y - floorHeight;
  // An object may sink by up to one radius and still cast; a fadeHeight of zero or less gives no
  // shadow and never reaches the division.
  if (height < -radius || height >= fadeHeight || fadeHeight <= 0.0F) return std::nullopt;
  const float rise = std::clamp(height / fadeHeight, 0.0F, 1.0F);
  ShadowDraw draw;
  const float tilt = glm::radians(floorTiltDegrees);
  // The floor passes through floorHeight at z = 0 and climbs as it goes back (-z).
  draw.center = {position.x, floorHeight - position.z * std::tan(tilt), position.z};
  draw.axisV = {0.0F, std::sin(tilt), -std::cos(tilt)};
  draw.radius = radius * (1.0F + spread * rise);
  draw.color = color;
  // At half of fadeHeight, alpha is already down to a quarter.
  draw.color.a *= (1.0F - rise) * (1.0F - rise);
  return draw;
}

}  // namespace engine
