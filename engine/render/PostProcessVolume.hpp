#pragma once
// The scene's post-processing: a colour grade and a vignette whose strength is scaled by weight (0..1).
#include "engine/core/Component.hpp"
#include "engine/render/PostProcessSettings.hpp"

namespace engine {

class PostProcessVolume final : public Component {
 public:
  ColorGrade grade;
  Vignette vignette;

  [[nodiscard]] float weight() const { return weight_; }
  // Held within 0..1.
  void SetWeight(float weight);
  [[nodiscard]] PostProcessSettings Settings() const { return {weight_, grade, vignette}; }

 private:
  float weight_ = 1.0F;
};

}  // namespace engine
