#pragma once
// A coloured (optionally textured) UI rectangle: square or rounded corners, filled or drawn as a
// band along its edge (a circle with a band is a ring), and partly filled by a fill amount
// (horizontally, vertically, or radially from twelve o'clock).
#include <optional>
#include <string>

#include "engine/core/Color.hpp"
#include "engine/core/Component.hpp"

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image final : public Component {
 public:
  Color color = kWhite;
  // When set, the colour runs from `color` at the top to this at the bottom.
  std::optional<Color> bottomColor;
  float fillAmount = 1.0F;
  FillMethod fillMethod = FillMethod::None;
  // Fill from the right, from the top, or anticlockwise instead.
  bool fillReversed = false;
  std::string sprite;  // texture name; empty for a plain colour
  bool preserveAspect = false;  // a sprite keeps its proportions inside the rectangle
  float cornerRadius = 0.0F;  // canvas units; half the shorter side makes a pill or a circle
  float outlineWidth = 0.0F;  // 0 fills the shape; more draws only a band this wide along its edge
  bool raycastTarget = true;
  // Multiplied into the colour; a Button shows its state through it.
  Color tint = kWhite;
};

}  // namespace engine
