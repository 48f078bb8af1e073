#pragma once
// How the goal feedback grows with a clean-shot streak (the goal's value: 1 for a plain goal, 2, 3,
// ... for clean shots in a row): larger, warmer, louder in pitch and with more confetti; and the
// height on screen where a banner keeps clear of the hoop and the ball.
#include <cstdint>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/core/Color.hpp"

namespace game {

struct StreakLook {
  // From a plain goal up; a streak past the last colour keeps the last one.
  std::vector<engine::Color> colors;

  [[nodiscard]] static float Scale(std::int32_t streak);
  [[nodiscard]] static float Pitch(std::int32_t streak);
  [[nodiscard]] static int ExtraConfetti(std::int32_t streak);
  [[nodiscard]] engine::Color ColorFor(std::int32_t streak, engine::Color fallback) const;
};

// The goal's "+N" stacks this far above the cheer banner, as a fraction of the screen's height.
constexpr float kFeedbackAboveBanner = 0.14F;

// The cheer banner's height (a fraction of the screen's height from the bottom) that keeps the banner
// and the "+N" above it farthest from the hoop (where it is and where it glides to) and the ball; the
// highest choice when there is no camera.
float BannerHeightClearOfPlay(const engine::World& world);

}  // namespace game
