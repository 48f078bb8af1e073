#pragma once
// A soft round shadow on the floor below its object: darkest when the object rests on the floor,
// fading and spreading as it rises.
#include "engine/core/Color.hpp"
#include "engine/core/Component.hpp"
#include "engine/render/RenderBackend.hpp"

namespace engine {

class BlobShadow final : public Component {
 public:
  float floorHeight = 0.0F;  // world y of the surface the shadow lies on
  float radius = 0.5F;       // at contact
  float fadeHeight = 6.0F;   // height above the floor at which the shadow is gone
  float spread = 0.6F;       // extra radius (fraction) at fadeHeight
  Color color{0.05F, 0.04F, 0.08F, 0.45F};
  // The floor rises away from the camera by this much (degrees): a side-on camera sees a flat floor
  // edge-on, so a field drawn for one slants its court and the shadow lies on the slant.
  float floorTiltDegrees = 0.0F;

  // None when the object is at or above fadeHeight, or below the floor.
  [[nodiscard]] std::optional<ShadowDraw> Shadow() const;
};

}  // namespace engine
