/*
 * Packs the object's rotation and the light's settings into a Lighting value; where the object
 * stands makes no difference.
 */
#include "engine/render/DirectionalLight.hpp"

#include "engine/core/Transform.hpp"

namespace engine {

Lighting DirectionalLight::ToLighting() const {
  Lighting lighting;
  lighting.direction = transform().WorldRotation() * glm::vec3(0.0F, 0.0F, -1.0F);
  lighting.color = color;
  lighting.intensity = intensity;
  lighting.ambient = ambient;
  return lighting;
}

}  // namespace engine
