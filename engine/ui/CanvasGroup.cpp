#include "engine/ui/CanvasGroup.hpp"

#include "engine/core/GameObject.hpp"

namespace engine {

float CanvasGroup::EffectiveAlpha() const {
  float result = alpha;
  for (const Transform* up = transform().parent(); up != nullptr; up = up->parent()) {
    if (const auto* group = up->gameObject().GetComponent<CanvasGroup>()) result *= group->alpha;
  }
  return result;
}

void CanvasGroup::WriteState(nlohmann::ordered_json& state) const {
  state["object"] = gameObject().name();
  state["alpha"] = alpha;
  state["interactable"] = interactable;
  state["blocksRaycasts"] = blocksRaycasts;
}

}  // namespace engine
