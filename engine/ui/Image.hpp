#pragma once
// A coloured (optionally textured) UI rectangle that can be partly filled (radial or linear).
#include <string>

#include "engine/core/Color.hpp"
#include "engine/core/Component.hpp"

namespace engine {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image : public Component {
 public:
  Color color = kWhite;
  float fillAmount = 1.0F;
  FillMethod fillMethod = FillMethod::None;
  std::string sprite;  // texture name; empty for a plain colour
  bool raycastTarget = true;
};

}  // namespace engine
