/*
 * Stores the safe area in native pixels and scales it on each read, so changing the resolution
 * leaves the stored area alone.
 */
#include "engine/render/Screen.hpp"

#include <glm/common.hpp>

#include "engine/core/Log.hpp"

namespace engine {

Screen::Screen(glm::ivec2 nativeSize)
    : nativeSize_(glm::max(nativeSize, glm::ivec2(1))),
      resolution_(nativeSize_),
      nativeSafeArea_{{0.0F, 0.0F}, glm::vec2(nativeSize_)} {}

void Screen::SetResolution(glm::ivec2 resolution) {
  if (resolution.x < 1 || resolution.y < 1) {
    log::Error("Screen::SetResolution: {}x{} is not a resolution; kept {}x{}", resolution.x, resolution.y, resolution_.x,
               resolution_.y);
    return;
  }
  resolution_ = resolution;
}

ScreenRect Screen::safeArea() const {
  // At half the native resolution the scale is 0.5, so an offset of 40 reads as 20.
  const glm::vec2 scale = glm::vec2(resolution_) / glm::vec2(nativeSize_);
  return {nativeSafeArea_.position * scale, nativeSafeArea_.size * scale};
}

void Screen::SetNativeSafeArea(const ScreenRect& area) {
  const glm::vec2 bounds(nativeSize_);
  const glm::vec2 low = glm::clamp(area.position, glm::vec2(0.0F), bounds);
  // Using low as the lower bound turns a negative size into an empty area.
  const glm::vec2 high = glm::clamp(area.position + area.size, low, bounds);
  nativeSafeArea_ = {low, high - low};
}

}  // namespace engine
