#pragma once
// A UI element that follows a press made on it: the press, the drag while the pointer is held, and
// the release. The event system gives the press and release to the nearest target at or above the
// element hit, unless a button is nearer (the button takes that press); drags go to the nearest target
// whatever lies between, once the pointer has moved kDragThreshold pixels.
#include <glm/vec2.hpp>

namespace engine {

class PointerTarget {
 public:
  static constexpr float kDragThreshold = 10.0F;

  PointerTarget() = default;
  PointerTarget(const PointerTarget&) = delete;
  PointerTarget& operator=(const PointerTarget&) = delete;
  virtual ~PointerTarget() = default;

  virtual void OnPointerDown(glm::vec2 /*screenPoint*/) {}
  virtual void OnPointerUp(glm::vec2 /*screenPoint*/) {}
  virtual void OnBeginDrag(glm::vec2 /*screenPoint*/) {}
  virtual void OnDrag(glm::vec2 /*screenPoint*/, glm::vec2 /*screenDelta*/) {}
  virtual void OnEndDrag(glm::vec2 /*screenPoint*/) {}
};

}  // namespace engine
