/*
 * Turns a streak into size, pitch, confetti and colour, and picks a screen height for the banner.
 * The first three grow linearly from one clamped step count, while the colour follows the length
 * of its own list. The banner height comes from scoring three fixed heights against the hoop, its
 * destination and the ball.
 */
#include "game/gameplay/StreakLook.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.hpp"
#include "engine/render/Camera.hpp"
#include "game/gameplay/BallController.hpp"
#include "game/gameplay/Hoop.hpp"
#include "game/gameplay/HoopManager.hpp"

namespace game {
namespace {

// Growth stops here: a streak of 7 and more looks the same, big but still inside the screen.
constexpr std::int32_t kLongestGrowingStreak = 7;

// Counts steps above a plain goal, from 0 to 6: a streak of 1 or less gives 0, 3 gives 2, and 10
// gives 6. That caps Scale at 1.9, Pitch at 1.36 and ExtraConfetti at 72.
float Steps(std::int32_t streak) { return static_cast<float>(std::clamp(streak, 1, kLongestGrowingStreak) - 1); }

// Gives a fraction from the bottom of the screen, or nothing for a missing or inactive object, so
// that a hidden hoop or ball does not push the banner away.
std::optional<float> ScreenHeightOf(const engine::Camera& camera, const engine::GameObject* object) {
  if (object == nullptr || !object->activeInHierarchy()) return std::nullopt;
  const float height = camera.pixelSize().y;
  if (height <= 0.0F) return std::nullopt;
  return camera.WorldToScreenPoint(object->transform().WorldPosition()).y / height;
}

}  // namespace

float StreakLook::Scale(std::int32_t streak) { return 1.0F + 0.15F * Steps(streak); }

float StreakLook::Pitch(std::int32_t streak) { return 1.0F + 0.06F * Steps(streak); }

int StreakLook::ExtraConfetti(std::int32_t streak) { return 12 * static_cast<int>(Steps(streak)); }

engine::Color StreakLook::ColorFor(std::int32_t streak, engine::Color fallback) const {
  // Must come before the clamp, whose upper bound would fall below its lower one for an empty
  // list. With four colours, a streak of 6 picks index 3.
  if (colors.empty()) return fallback;
  const auto index = static_cast<std::size_t>(std::clamp(streak, 1, static_cast<std::int32_t>(colors.size())) - 1);
  return colors[index];
}

float BannerHeightClearOfPlay(const engine::World& world) {
  // Under the score, across the middle, and low over the court.
  constexpr std::array<float, 3> candidates{0.6F, 0.38F, 0.16F};
  const engine::Camera* camera = engine::Camera::Main(world);
  if (camera == nullptr) return candidates.front();
  std::vector<float> busy;
  if (Hoop::instance != nullptr) {
    if (const auto y = ScreenHeightOf(*camera, &Hoop::instance->gameObject())) busy.push_back(*y);
  }
  if (HoopManager::instance != nullptr && HoopManager::instance->movingTo) {
    // The target is a position, not an object, so it bypasses ScreenHeightOf(); the floor of 1
    // pixel prevents division by zero.
    busy.push_back(camera->WorldToScreenPoint(*HoopManager::instance->movingTo).y / std::max(camera->pixelSize().y, 1.0F));
  }
  if (BallController::instance != nullptr) {
    if (const auto y = ScreenHeightOf(*camera, &BallController::instance->gameObject())) busy.push_back(*y);
  }
  float best = candidates.front();
  float bestGap = -1.0F;
  for (const float candidate : candidates) {
    float gap = 2.0F;
    // The banner and its "+N" cover candidate to candidate + 0.14, and the gap is the distance
    // from that band to the nearest busy height, 0 inside it. With the hoop at 0.7 and the ball at
    // 0.25, the candidates score 0, 0.13 and 0, so 0.38 wins.
    for (const float y : busy) gap = std::min(gap, std::max({candidate - y, y - candidate - kFeedbackAboveBanner, 0.0F}));
    // A later candidate must be better by more than 0.001, so near ties go to the earlier one.
    // With nothing busy all score 2 and 0.6 is kept.
    if (gap > bestGap + 0.001F) {
      best = candidate;
      bestGap = gap;
    }
  }
  return best;
}

}  // namespace game
