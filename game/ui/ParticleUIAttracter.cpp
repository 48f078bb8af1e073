/*
 * Converts the screen positions of two UI elements into world points, then moves the effect to the
 * first and sets the second as its particles' attract target. Start finds the particle system and
 * aims once; the result is a snapshot, so AimBetweenUI has to be called again after the camera or
 * the elements move.
 */
#include "game/ui/ParticleUIAttracter.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiLayout.hpp"
#include "engine/ui/UiRenderPass.hpp"

namespace game {
namespace {

// The screen the UI is laid out on: the renderer's when there is one.
engine::UiScreen CurrentUiScreen(engine::World& world) {
  if (const auto* render = world.FindSystem<engine::RenderSystem>()) return engine::ToUiScreen(render->screen());
  return engine::EventSystem::For(world).screen();
}

}  // namespace

std::optional<glm::vec3> ParticleUIAttracter::GetScreentoWorldPosition(const engine::RectTransform& rect) const {
  const engine::Camera* camera = engine::Camera::Main(world());
  if (camera == nullptr) return std::nullopt;
  const auto point = engine::ScreenPointOf(rect.gameObject(), CurrentUiScreen(world()));
  if (!point) return std::nullopt;
  // The UI has no depth; the effect goes into the plane of the play field.
  const float depth = camera->WorldToScreenPoint(glm::vec3(0.0F)).z;
  // The depth is that of the world origin as the camera sees it: if the origin lies 10 deep, the
  // UI point is projected back 10 deep as well.
  return camera->ScreenToWorldPoint(glm::vec3(*point, depth));
}

void ParticleUIAttracter::Start() {
  // Looked up before aiming, since AimBetweenUI writes the target into this system's settings.
  if (auto* particles = gameObject().GetComponentInChildren<engine::ParticleSystem>(true)) _particleSystem = world().MakeRef(*particles);
  AimBetweenUI();
}

bool ParticleUIAttracter::AimBetweenUI() {
  const auto start = _startUIPos ? GetScreentoWorldPosition(*_startUIPos) : std::nullopt;
  const auto target = _targetUI ? GetScreentoWorldPosition(*_targetUI) : std::nullopt;
  // Both points are worked out before anything is changed, so a failure leaves the previous
  // position and target as they were.
  if (!start || !target) {
    engine::log::Warn("ParticleUIAttracter on '{}': its UI points cannot be placed in the world (no camera or no UI element)",
                      gameObject().name());
    return false;
  }
  transform().SetWorldPosition(*start);
  targetWorldPos = *target;
  if (auto* particles = _particleSystem.Get()) particles->settings().attractTarget = targetWorldPos;
  return true;
}

}  // namespace game
