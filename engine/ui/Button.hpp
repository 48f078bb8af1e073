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

  // Its own flag, every enclosing group, and the object active.
  [[nodiscard]] bool IsInteractable() const;
  // Raises onClick when interactable; false, raising nothing, otherwise.
  bool Click();

 protected:
  void Awake() override;
  void LateUpdate() override;
};

}  // namespace engine
