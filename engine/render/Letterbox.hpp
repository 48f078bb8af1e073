#pragma once
// Where an image of one aspect ratio sits, centred and as large as fits, inside a window of another:
// bars fill the rest. Used to present the screen image and to map window points back onto it.
#include <glm/vec2.hpp>

namespace engine {

struct Letterbox {
  glm::vec2 origin{0.0F};  // offset of the image inside the window, equal on both sides
  glm::vec2 size{0.0F};    // size of the image inside the window

  [[nodiscard]] static Letterbox Fit(glm::vec2 imageSize, glm::vec2 windowSize);
  // A window point (origin top-left, y down) as a point of the image (origin bottom-left, y up,
  // in image pixels); points on the bars fall outside 0..imageSize.
  [[nodiscard]] glm::vec2 WindowToImage(glm::vec2 windowPoint, glm::vec2 imageSize) const;
};

}  // namespace engine
