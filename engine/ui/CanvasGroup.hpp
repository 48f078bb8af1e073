#pragma once
// A panel group: one alpha for a subtree of UI, and whether it takes and blocks input.
#include "engine/core/Component.hpp"

namespace engine {

class GameObject;

class CanvasGroup final : public Component {
 public:
  float alpha = 1.0F;
  bool interactable = true;
  bool blocksRaycasts = true;

  // Alpha times the alphas of every enclosing group.
  [[nodiscard]] float EffectiveAlpha() const;
  // Adds whether the panel shows (active, and not faded out) to its fields.
  void WriteState(nlohmann::ordered_json& state) const override;
};

// Over every group at or above the object: the product of their alphas, and whether all of them
// take input or block the pointer. An object under no group is interactable and blocks.
[[nodiscard]] float GroupAlpha(const GameObject& object);
[[nodiscard]] bool GroupsInteractable(const GameObject& object);
[[nodiscard]] bool GroupsBlockRaycasts(const GameObject& object);

}  // namespace engine
