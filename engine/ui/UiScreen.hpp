#pragma once
// The screen as the UI sees it: its size in pixels and the safe area (origin bottom-left, y up).
#include <glm/vec2.hpp>

namespace engine {

struct UiScreen {
  glm::vec2 size{540.0F, 960.0F};
  glm::vec2 safeMin{0.0F};
  glm::vec2 safeMax{540.0F, 960.0F};

  // A screen whose safe area is all of it.
  [[nodiscard]] static UiScreen Full(glm::vec2 size) { return {size, glm::vec2(0.0F), size}; }
};

}  // namespace engine
