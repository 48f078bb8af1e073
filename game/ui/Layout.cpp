/*
 * Shared steps for building UI in code: make a child object, then give it a rect, a hidden group
 * or a centred pivot. The helpers hand back what they made or changed, so a caller can adjust it
 * further.
 */
#include "game/ui/Layout.hpp"

#include "engine/core/World.hpp"
#include "game/base/GameSettings.hpp"

namespace game::layout {

engine::GameObject& Child(engine::GameObject& parent, const std::string& name) {
  return parent.world().CreateObject(name, &parent.transform());
}

engine::RectTransform& Place(engine::GameObject& object, glm::vec2 anchor, glm::vec2 size, glm::vec2 offset) {
  auto& rect = object.AddComponent<engine::RectTransform>();
  rect.Anchor(anchor, size, offset);
  return rect;
}

engine::RectTransform& Fill(engine::GameObject& object, glm::vec2 insetMin, glm::vec2 insetMax) {
  auto& rect = object.AddComponent<engine::RectTransform>();
  rect.Stretch(insetMin, insetMax);
  return rect;
}

engine::CanvasGroup& HiddenGroup(engine::GameObject& object) {
  auto& group = object.AddComponent<engine::CanvasGroup>();
  group.alpha = 0.0F;
  group.interactable = group.blocksRaycasts = false;
  return group;
}

engine::Button& Centred(engine::Button& button) {
  // Only the pivot moves, so the anchor and offset now locate the button's middle. A button
  // without a rect comes back unchanged.
  if (auto* rect = button.gameObject().GetComponent<engine::RectTransform>()) rect->pivot = glm::vec2(0.5F);
  return button;
}

void DeveloperOnly(engine::GameObject& object) {
  const auto* settings = object.world().FindSystem<GameSettings>();
  // Without a GameSettings system the object is hidden as well, so the players' view is the
  // default.
  if (settings == nullptr || !settings->developerText) object.SetActive(false);
}

}  // namespace game::layout
