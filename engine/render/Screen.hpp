#pragma once
// The screen the game sees: its resolution in pixels (what the scene and UI render at and what
// pointer positions are measured in), the device's native size, and the safe area.
#include <glm/vec2.hpp>

namespace engine {

struct ScreenRect {
  glm::vec2 position{0.0F};  // bottom-left, pixels
  glm::vec2 size{0.0F};
};

class Screen {
 public:
  explicit Screen(glm::ivec2 nativeSize = {540, 960});

  [[nodiscard]] int width() const { return resolution_.x; }
  [[nodiscard]] int height() const { return resolution_.y; }
  [[nodiscard]] glm::ivec2 resolution() const { return resolution_; }
  [[nodiscard]] glm::ivec2 nativeSize() const { return nativeSize_; }

  // Lowers (or restores) the rendering resolution; the image is scaled to fill the display.
  void SetResolution(glm::ivec2 resolution);
  // In pixels of the current resolution; follows resolution changes proportionally.
  [[nodiscard]] ScreenRect safeArea() const;
  // Given in native pixels, as a device reports it; clipped to the screen.
  void SetNativeSafeArea(const ScreenRect& area);

 private:
  glm::ivec2 nativeSize_;
  glm::ivec2 resolution_;
  ScreenRect nativeSafeArea_;
};

}  // namespace engine
