/*
 * Turns anchors, pivot, offset and size delta into a rectangle measured from its own pivot;
 * Stretch and Anchor only set the fields that Resolve later reads.
 */
#include "engine/ui/RectTransform.hpp"

namespace engine {

void RectTransform::Stretch(glm::vec2 insetMin, glm::vec2 insetMax) {
  anchorMin = glm::vec2(0.0F);
  anchorMax = glm::vec2(1.0F);
  pivot = glm::vec2(0.5F);
  // With insetMin.x 10 and insetMax.x 30 in a parent 100 wide, the width becomes 60 and the pivot
  // moves from 50 to 40, so the rectangle spans 10 to 70.
  sizeDelta = -(insetMin + insetMax);
  anchoredPosition = (insetMin - insetMax) * 0.5F;
}

void RectTransform::Anchor(glm::vec2 point, glm::vec2 size, glm::vec2 offset) {
  anchorMin = point;
  anchorMax = point;
  pivot = point;
  sizeDelta = size;
  anchoredPosition = offset;
}

RectTransform::Resolved RectTransform::Resolve(const UiRect& parentRect) const {
  return Resolve(parentRect, anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta);
}

RectTransform::Resolved RectTransform::Resolve(const UiRect& parentRect, glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                                               glm::vec2 anchoredPosition, glm::vec2 sizeDelta) {
  const glm::vec2 low = parentRect.min + anchorMin * parentRect.size();
  const glm::vec2 high = parentRect.min + anchorMax * parentRect.size();
  const glm::vec2 size = high - low + sizeDelta;
  Resolved resolved;
  resolved.pivotPosition = low + (high - low) * pivot + anchoredPosition;
  // The pivot is the origin of this rectangle, so it always lies at (0, 0) whatever the size.
  resolved.rect.min = -pivot * size;
  resolved.rect.max = (glm::vec2(1.0F) - pivot) * size;
  return resolved;
}

}  // namespace engine
