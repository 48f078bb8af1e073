#pragma once
// Where UI elements land on screen: each element's rectangle around its pivot and the affine map
// from those canvas units to screen pixels, worked out from its canvas down.
#include <optional>

#include <glm/mat3x3.hpp>
#include <glm/vec2.hpp>

#include "engine/ui/RectTransform.hpp"
#include "engine/ui/UiScreen.hpp"

namespace engine {

class Canvas;
class GameObject;

struct UiPlacement {
  glm::mat3 toScreen{1.0F};
  UiRect rect;

  [[nodiscard]] glm::vec2 ToScreen(glm::vec2 local) const;
  // None when the element is squashed flat (a scale of 0) and no point maps back.
  [[nodiscard]] std::optional<glm::vec2> ToLocal(glm::vec2 screenPoint) const;
  // Screen pixels per local unit, averaged over the two axes.
  [[nodiscard]] float PixelsPerUnit() const;
  // The axis-aligned screen box around the (possibly rotated) rectangle.
  [[nodiscard]] UiRect ScreenBounds() const;
  [[nodiscard]] bool ContainsScreenPoint(glm::vec2 screenPoint) const;
};

// The outermost canvas at or above the object; none when it is not in a UI tree.
[[nodiscard]] Canvas* RootCanvas(const GameObject& object);
[[nodiscard]] UiPlacement PlaceCanvas(const Canvas& canvas, const UiScreen& screen);
[[nodiscard]] UiPlacement PlaceChild(const UiPlacement& parent, const GameObject& child, const UiScreen& screen);
// Walks up to the object's canvas; none outside a UI tree.
[[nodiscard]] std::optional<UiPlacement> Place(const GameObject& object, const UiScreen& screen);
// The screen point of the object's pivot (its position in the world of the UI).
[[nodiscard]] std::optional<glm::vec2> ScreenPointOf(const GameObject& object, const UiScreen& screen);

}  // namespace engine
