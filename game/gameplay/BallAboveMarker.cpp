/*
 * Each LateUpdate works out from the ball's world position and the main camera whether the badge
 * shows, where it sits and how small it is. Hiding only zeroes the group's alpha, so a hidden
 * badge keeps its last position and scale.
 */
#include "game/gameplay/BallAboveMarker.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "game/gameplay/BallController.hpp"

namespace game {
namespace {

// A ball this far above the view (world units) shows the smallest badge.
constexpr float kFarAbove = 8.0F;
constexpr float kSmallestScale = 0.55F;

}  // namespace

void BallAboveMarker::LateUpdate() {
  if (!marker || !group || !canvas) return;
  const BallController* ball = BallController::instance;
  const engine::Camera* camera = engine::Camera::Main(world());
  shown_ = false;
  if (ball != nullptr && camera != nullptr && ball->gameObject().activeInHierarchy()) {
    const glm::vec3 centre = ball->transform().WorldPosition();
    const glm::vec2 screen = camera->pixelSize();
    const float depth = camera->WorldToScreenPoint(centre).z;
    const float topEdge = camera->ScreenToWorldPoint({0.0F, screen.y, depth}).y;
    // Measured to the ball's underside, so the badge waits until the whole ball is out of view:
    // with radius 0.4 and the edge at y 5, the centre must pass 5.4.
    const float above = centre.y - ballRadius - topEdge;
    shown_ = above > 0.0F;
    if (shown_) {
      const float scale = canvas->ScaleFactor(screen);
      const float x = camera->WorldToScreenPoint(centre).x / scale;
      const float width = screen.x / scale;
      const float half = marker->sizeDelta.x * 0.5F;
      marker->anchoredPosition = {std::clamp(x, half, width - half), -inset};
      const float shrink = std::clamp(above / kFarAbove, 0.0F, 1.0F);
      // Linear from 1 at the edge to 0.55 at 8 units and beyond; 4 units up gives 1 - 0.45 * 0.5 =
      // 0.775.
      marker->transform().localScale = glm::vec3(1.0F - (1.0F - kSmallestScale) * shrink);
    }
  }
  group->alpha = shown_ ? 1.0F : 0.0F;
}

void BallAboveMarker::WriteState(nlohmann::ordered_json& state) const {
  state["shown"] = shown_;
  if (marker) state["anchoredPosition"] = {marker->anchoredPosition.x, marker->anchoredPosition.y};
}

}  // namespace game
