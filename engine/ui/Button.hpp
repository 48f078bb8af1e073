#pragma once
// A pressable UI element: a press and release over it raises onClick. Its target image shows
// the state by tint: normal, pressed (a pointer is down on it) or disabled (not interactable).
#include "engine/core/Broadcast.hpp"
#include "engine/core/Color.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/Image.hpp"

namespace engine {

class Button final : public Component {
 public:
  Ref<Image> targetGraphic;  // the image on its own object when left empty
  bool interactable = true;
  Color normalColor = kWhite;
  Color pressedColor{0.78F, 0.78F, 0.78F, 1.0F};
  Color disabledColor{0.78F, 0.78F, 0.78F, 0.5F};
  Broadcast<> onClick;
  // Raised instead of onClick by a press on a button that is shown in a panel taking input but
  // switched off by its own flag, so that the page can say why nothing happened.
  Broadcast<> onRefused;

  // Its own flag, every enclosing group, and the object active.
  [[nodiscard]] bool IsInteractable() const;
  // Shown in a panel that takes input, and switched off by its own flag only.
  [[nodiscard]] bool IsRefusing() const;
  // Raises onClick when interactable, onRefused when refusing; false unless onClick was raised.
  bool Click();

 protected:
  void Awake() override;
  void LateUpdate() override;
};

}  // namespace engine
