/*
 * Moves its object once, at Start, to the world point that matches a UI rectangle's place on
 * screen. The path runs from canvas layout to screen point to world point, and a failed step
 * leaves the object where it was.
 */
#include "game/gameplay/ParticlePositionController.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/UiLayout.hpp"

namespace game {
namespace {

engine::UiScreen UiScreenOf(const engine::Screen& screen) {
  // The layout takes corners, not a size: position (0, 100) and size (1000, 1800) give the far
  // corner (1000, 1900).
  const engine::ScreenRect safe = screen.safeArea();
  return {glm::vec2(screen.resolution()), safe.position, safe.position + safe.size};
}

}  // namespace

void ParticlePositionController::Start() {
  const auto position = GetScreentoWorldPosition();
  if (!position) {
    engine::log::Warn("ParticlePositionController on {}: no camera or no start rectangle on a canvas, the effect stays where it is",
                      gameObject().name());
    return;
  }
  transform().SetWorldPosition(*position);
}

std::optional<glm::vec3> ParticlePositionController::GetScreentoWorldPosition() const {
  const engine::Camera* camera = engine::Camera::Main(world());
  if (camera == nullptr || !startRect) return std::nullopt;
  const auto* render = world().FindSystem<engine::RenderSystem>();
  const engine::UiScreen screen = render != nullptr ? UiScreenOf(render->screen()) : engine::UiScreen{};
  const auto point = engine::ScreenPointOf(startRect->gameObject(), screen);
  if (!point) return std::nullopt;
  // The UI has no depth; the effect goes into the plane the ball plays in (z = 0).
  const float depth = camera->WorldToScreenPoint(glm::vec3(0.0F)).z;
  // Borrows the world origin's depth, since the screen point itself has only x and y.
  return camera->ScreenToWorldPoint(glm::vec3(*point, depth));
}

}  // namespace game
