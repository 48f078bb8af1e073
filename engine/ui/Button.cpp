/*
 * Answers a press with onClick, onRefused or nothing and tints the target image to match, using
 * two tests that share the active and group conditions and differ only in the button's own flag.
 */
#include "engine/ui/Button.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/EventSystem.hpp"

namespace engine {

void Button::Awake() {
  if (targetGraphic) return;
  if (auto* image = gameObject().GetComponent<Image>()) targetGraphic = world().MakeRef(*image);
}

bool Button::IsInteractable() const { return interactable && isActiveAndEnabled() && GroupsInteractable(gameObject()); }

bool Button::IsRefusing() const { return !interactable && isActiveAndEnabled() && GroupsInteractable(gameObject()); }

bool Button::Click() {
  if (IsRefusing()) onRefused.Raise();
  if (!IsInteractable()) return false;
  onClick.Raise();
  return true;
}

// Worked out anew each frame, since a group higher up can change without telling the button.
void Button::LateUpdate() {
  if (!targetGraphic) return;
  if (!IsInteractable()) {
    targetGraphic->tint = disabledColor;
  } else {
    targetGraphic->tint = EventSystem::For(world()).IsPressed(*this) ? pressedColor : normalColor;
  }
}

}  // namespace engine
