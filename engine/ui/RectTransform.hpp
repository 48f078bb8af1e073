#pragma once
// A UI element's rectangle relative to its parent's: anchors (fractions of the parent rectangle),
// a pivot (a fraction of its own), the pivot's offset from the anchors, and the size beyond the
// anchors' span. The object's Transform adds scale and rotation about the pivot.
// An object in a UI tree without one fills its parent.
#include <glm/vec2.hpp>

#include "engine/core/Component.hpp"

namespace engine {

struct UiRect {
  glm::vec2 min{0.0F};
  glm::vec2 max{0.0F};

  [[nodiscard]] glm::vec2 size() const { return max - min; }
  [[nodiscard]] glm::vec2 center() const { return (min + max) * 0.5F; }
  [[nodiscard]] bool Contains(glm::vec2 point) const {
    return point.x >= min.x && point.x <= max.x && point.y >= min.y && point.y <= max.y;
  }
};

class RectTransform final : public Component {
 public:
  glm::vec2 anchorMin{0.5F};
  glm::vec2 anchorMax{0.5F};
  glm::vec2 pivot{0.5F};
  glm::vec2 anchoredPosition{0.0F};
  glm::vec2 sizeDelta{100.0F};

  // Fills the parent, inset by the given margins (canvas units) on the low and high sides.
  void Stretch(glm::vec2 insetMin = glm::vec2(0.0F), glm::vec2 insetMax = glm::vec2(0.0F));
  // Anchors and pivot at one point of the parent (0..1 each way), with a fixed size.
  void Anchor(glm::vec2 point, glm::vec2 size, glm::vec2 offset = glm::vec2(0.0F));

  // Where the pivot sits in the parent's rectangle, and this rectangle around the pivot.
  struct Resolved {
    glm::vec2 pivotPosition{0.0F};
    UiRect rect;
  };
  [[nodiscard]] Resolved Resolve(const UiRect& parentRect) const;
  // Same maths for explicit anchors; SafeAreaFit and objects without a RectTransform use it.
  [[nodiscard]] static Resolved Resolve(const UiRect& parentRect, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                                        glm::vec2 anchoredPosition, glm::vec2 sizeDelta);
};

}  // namespace engine
