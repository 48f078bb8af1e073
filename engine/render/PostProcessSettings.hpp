#pragma once
// The full-screen pass after the 3D scene: a colour grade and a vignette, blended in by weight.
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/core/Color.hpp"

namespace engine {

struct ColorGrade {
  float exposure = 0.0F;    // stops
  float contrast = 1.0F;    // around mid grey
  float saturation = 1.0F;  // 0 grey, 1 unchanged
  glm::vec3 colorFilter{1.0F};  // multiplied in
  float warmth = 0.0F;      // -1 cooler .. +1 warmer
};

struct Vignette {
  float intensity = 0.0F;   // darkening at the corners, 0..1
  float smoothness = 0.5F;  // width of the falloff
  Color color = kBlack;
  glm::vec2 center{0.5F, 0.5F};
};

struct PostProcessSettings {
  float weight = 0.0F;  // 0 shows the scene untouched, 1 the full effect
  ColorGrade grade;
  Vignette vignette;
};

}  // namespace engine
