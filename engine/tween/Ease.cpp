/*
 * Turns progress into eased progress with one closed formula per curve, keeping no state between
 * calls. Progress is clamped to 0..1 first, but the result is not: the Back curves leave that
 * range on the way between 0 and 1.
 */
#include "engine/tween/Ease.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {
constexpr float kBack = 1.70158F;
constexpr float kBackInOut = kBack * 1.525F;
constexpr float kHalfPi = std::numbers::pi_v<float> / 2.0F;
}  // namespace

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0F, 1.0F);
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1.0F - std::cos(t * kHalfPi);
    case Ease::OutSine: return std::sin(t * kHalfPi);
    case Ease::InOutSine: return -(std::cos(std::numbers::pi_v<float> * t) - 1.0F) / 2.0F;
    case Ease::InQuint: return t * t * t * t * t;
    case Ease::OutQuint: return 1.0F - std::pow(1.0F - t, 5.0F);
    case Ease::InOutQuint: return t < 0.5F ? 16.0F * std::pow(t, 5.0F) : 1.0F - std::pow(-2.0F * t + 2.0F, 5.0F) / 2.0F;
    // Dips below 0 before it rises: t = 0.5 gives 2.70158 * 0.125 - 1.70158 * 0.25, about -0.088.
    case Ease::InBack: return (kBack + 1.0F) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      const float u = t - 1.0F;
      return 1.0F + (kBack + 1.0F) * u * u * u + kBack * u * u;
    }
    case Ease::InOutBack:
      return t < 0.5F ? (std::pow(2.0F * t, 2.0F) * ((kBackInOut + 1.0F) * 2.0F * t - kBackInOut)) / 2.0F
                      : (std::pow(2.0F * t - 2.0F, 2.0F) * ((kBackInOut + 1.0F) * (t * 2.0F - 2.0F) + kBackInOut) + 2.0F) / 2.0F;
  }
  return t;
}

}  // namespace engine
