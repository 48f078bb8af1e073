#pragma once
// The root of a UI tree, drawn over the finished 3D image in sorting order. Its units are those of a
// reference resolution (a 1080x1920 phone by default); the screen scales them by matching its width,
// its height, or a blend of both, as phone UIs do.
#include <glm/vec2.hpp>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"

namespace engine {

class Canvas final : public Component {
 public:
  ObjectHandle worldCamera;
  int sortingOrder = 0;
  glm::vec2 referenceResolution{1080.0F, 1920.0F};
  // 0 keeps the reference width across the screen, 1 the reference height; between blends the two.
  float matchWidthOrHeight = 0.0F;

  // Screen pixels per canvas unit.
  [[nodiscard]] float ScaleFactor(glm::vec2 screenSize) const;
  // The whole screen in canvas units.
  [[nodiscard]] glm::vec2 CanvasSize(glm::vec2 screenSize) const;
};

}  // namespace engine
