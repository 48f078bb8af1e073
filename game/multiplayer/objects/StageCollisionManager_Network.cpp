/*
 * Turns the screen positions of four UI bars into world limits for the stage. Start measures once;
 * MeasureStage can be called again and overwrites the limits, which are not refreshed when the
 * camera or screen changes. Each bar goes from its canvas to a screen point and from there through
 * the main camera into the world.
 */
#include "game/multiplayer/objects/StageCollisionManager_Network.hpp"

#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/ui/UiLayout.hpp"

namespace game {
namespace {

engine::UiScreen UiScreenOf(const engine::World& world) {
  const auto* render = world.FindSystem<engine::RenderSystem>();
  if (render == nullptr) return {};
  const engine::Screen& screen = render->screen();
  const engine::ScreenRect safe = screen.safeArea();
  // The safe area is passed on as two corners, its position and its position plus size, not as a
  // position and a size.
  return {glm::vec2(screen.resolution()), safe.position, safe.position + safe.size};
}

// The bar's pivot on screen, carried into the plane the balls play in (z = 0).
std::optional<glm::vec3> WorldPointOf(const engine::Ref<engine::RectTransform>& bar, const engine::Camera& camera, const engine::UiScreen& screen) {
  if (!bar) return std::nullopt;
  const auto point = engine::ScreenPointOf(bar->gameObject(), screen);
  if (!point) return std::nullopt;
  // ScreenToWorldPoint needs a depth as well as a pixel, so the world origin's own depth from this
  // camera is borrowed.
  const float depth = camera.WorldToScreenPoint(glm::vec3(0.0F)).z;
  return camera.ScreenToWorldPoint(glm::vec3(*point, depth));
}

}  // namespace

void StageCollisionManager_Network::Start() { MeasureStage(); }

void StageCollisionManager_Network::MeasureStage() {
  const engine::Camera* camera = engine::Camera::Main(world());
  if (camera == nullptr) {
    engine::log::Error("StageCollisionManager_Network: no main camera; the stage is not measured");
    return;
  }
  const engine::UiScreen screen = UiScreenOf(world());
  const auto top = WorldPointOf(topBarRectTransform, *camera, screen);
  const auto bottom = WorldPointOf(bottomBarRectTransform, *camera, screen);
  const auto left = WorldPointOf(leftBarRectTransform, *camera, screen);
  const auto right = WorldPointOf(rightBarRectTransform, *camera, screen);
  // All four points are needed before anything is written, so a failed measurement leaves the
  // earlier limits and isMeasured as they were.
  if (!top || !bottom || !left || !right) {
    engine::log::Error("StageCollisionManager_Network: a stage bar is missing or off any canvas; the stage is not measured");
    return;
  }
  stageWidthLimits = {left->x, right->x};
  // The upper limit comes first here, unlike the width's left-then-right order. With the default
  // offsets, bars at y 4 and -4 give (6.5, -3.75).
  stageHeightLimits = {top->y + roofHeightOffset, bottom->y + floorHeightOffset};
  isMeasured = true;
}

void StageCollisionManager_Network::WriteState(nlohmann::ordered_json& state) const {
  state["stageWidthLimits"] = {stageWidthLimits.x, stageWidthLimits.y};
  state["stageHeightLimits"] = {stageHeightLimits.x, stageHeightLimits.y};
  state["isMeasured"] = isMeasured;
}

}  // namespace game
