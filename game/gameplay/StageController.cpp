/*
 * Start places the walls and the roof once, turning the main camera's pixel edges into world
 * points. It changes a single coordinate of each object, so the scene's other two stay as set.
 * DisableGround later tweens the ground down, and WriteState reports where the pieces stand. A
 * handle that resolves to no object is skipped.
 */
#include "game/gameplay/StageController.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/core/GameManager.hpp"

namespace game {

void StageController::Start() {
  // In multiplayer the walls and roof stay where the scene put them, and screenWidth and
  // screenHeight stay 0.
  if (GameManager::instance != nullptr && GameManager::instance->isMultiplayer) return;
  const engine::Camera* camera = engine::Camera::Main(world());
  if (camera == nullptr) return;
  const glm::vec2 screen = camera->pixelSize();
  screenWidth = screen.x;
  screenHeight = screen.y;
  if (engine::GameObject* left = world().Resolve(wall_LT)) {
    glm::vec3 position = left->transform().WorldPosition();
    position.x = camera->ScreenToWorldPoint({0.0F, 0.0F, 0.0F}).x;
    left->transform().SetWorldPosition(position);
  }
  if (engine::GameObject* right = world().Resolve(wall_RT)) {
    glm::vec3 position = right->transform().WorldPosition();
    position.x = camera->ScreenToWorldPoint({screenWidth, 0.0F, 0.0F}).x;
    right->transform().SetWorldPosition(position);
  }
  if (engine::GameObject* top = world().Resolve(roof)) {
    glm::vec3 position = top->transform().WorldPosition();
    // Screen y counts up from the bottom, so the full height is the top edge: an edge at world y
    // 10 puts the roof at 15.
    position.y = camera->ScreenToWorldPoint({0.0F, screenHeight, 0.0F}).y + kRoofAboveScreen;
    top->transform().SetWorldPosition(position);
  }
}

void StageController::DisableGround(float tweenDuration) {
  engine::GameObject* floor = world().Resolve(ground);
  if (floor == nullptr) return;
  glm::vec3 target = floor->transform().WorldPosition();
  target.y = kLoweredGroundY;
  // x and z are the present ones, so the ground sinks straight down.
  engine::TweenManager::For(world()).Position(floor->transform(), target, {.duration = tweenDuration, .guard = ground});
}

void StageController::WriteState(nlohmann::ordered_json& state) const {
  const auto x = [this](engine::ObjectHandle handle) {
    const engine::GameObject* object = world().Resolve(handle);
    // A missing wall reads as 0, the same as one standing at x 0.
    return object != nullptr ? object->transform().WorldPosition().x : 0.0F;
  };
  const engine::GameObject* top = world().Resolve(roof);
  state["wall_LT"] = x(wall_LT);
  state["wall_RT"] = x(wall_RT);
  state["roof"] = top != nullptr ? top->transform().WorldPosition().y : 0.0F;
}

}  // namespace game
