#pragma once
// A panel group: one alpha for a subtree of UI, and whether it takes and blocks input.
#include "engine/core/Component.hpp"

namespace engine {

class CanvasGroup : public Component {
 public:
  float alpha = 1.0F;
  bool interactable = true;
  bool blocksRaycasts = true;

  // Alpha times the alphas of every enclosing group.
  [[nodiscard]] float EffectiveAlpha() const;
  void WriteState(nlohmann::ordered_json& state) const override;
};

}  // namespace engine
