/*
 * Combines the settings of nested groups by walking from an object up to the root on each query,
 * so the current values count and nothing is cached.
 */
#include "engine/ui/CanvasGroup.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"

namespace engine {
namespace {

// Starts at the object itself, so its own group counts; a disabled group is skipped and has no
// say.
template <class Visit>
void ForEachGroup(const GameObject& object, Visit visit) {
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    if (const auto* group = t->gameObject().GetComponent<CanvasGroup>(); group != nullptr && group->enabled()) visit(*group);
  }
}

}  // namespace

float CanvasGroup::EffectiveAlpha() const { return GroupAlpha(gameObject()); }

void CanvasGroup::WriteState(nlohmann::ordered_json& state) const {
  state["object"] = gameObject().name();
  state["alpha"] = alpha;
  state["interactable"] = interactable;
  state["blocksRaycasts"] = blocksRaycasts;
  state["visible"] = gameObject().activeInHierarchy() && EffectiveAlpha() > 0.0F;
}

float GroupAlpha(const GameObject& object) {
  float alpha = 1.0F;
  // Two nested groups at 0.5 give 0.25; one at 0 brings the product to 0 whatever the others hold.
  ForEachGroup(object, [&alpha](const CanvasGroup& group) { alpha *= group.alpha; });
  return alpha;
}

bool GroupsInteractable(const GameObject& object) {
  bool interactable = true;
  ForEachGroup(object, [&interactable](const CanvasGroup& group) { interactable = interactable && group.interactable; });
  return interactable;
}

bool GroupsBlockRaycasts(const GameObject& object) {
  bool blocks = true;
  ForEachGroup(object, [&blocks](const CanvasGroup& group) { blocks = blocks && group.blocksRaycasts; });
  return blocks;
}

}  // namespace engine
