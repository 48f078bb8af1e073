/*
 * Zooms an orthographic camera to fit a padded box around its targets. Awake takes the camera from
 * the same object, SetTwoPlayers fills the target list, and LateUpdate measures the box, picks the
 * side to fit and eases the size towards it. Without a camera or a living target the size stays as
 * it is.
 */
#include "game/multiplayer/objects/TwoPlayerOrthoCamera_Network.hpp"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "game/save/SaveManager.hpp"

namespace game {

void TwoPlayerOrthoCamera_Network::Awake() {
  // The engine's cameras are all orthographic, so taking the camera is all the set-up there is.
  if (auto* camera = gameObject().GetComponent<engine::Camera>()) {
    _camera = world().MakeRef(*camera);
    return;
  }
  engine::log::Warn("TwoPlayerOrthoCamera_Network: '{}' has no camera to zoom", gameObject().name());
}

// Appends to the list, so targets from an earlier call still count for as long as their handles
// resolve.
void TwoPlayerOrthoCamera_Network::SetTwoPlayers(engine::ObjectHandle hostPlayer, engine::ObjectHandle clientPlayer) {
  _targets.push_back(hostPlayer);
  _targets.push_back(clientPlayer);
}

bool TwoPlayerOrthoCamera_Network::BoundingBox(glm::vec4& box) const {
  bool any = false;
  for (const engine::ObjectHandle handle : _targets) {
    const engine::GameObject* target = world().Resolve(handle);
    if (target == nullptr) continue;
    const glm::vec3 p = target->transform().WorldPosition();
    // The first living target starts the box as a single point; later ones stretch it, with x and
    // y holding the horizontal range and z and w the vertical one.
    box = any ? glm::vec4(std::min(box.x, p.x), std::max(box.y, p.x), std::min(box.z, p.y), std::max(box.w, p.y))
              : glm::vec4(p.x, p.x, p.y, p.y);
    any = true;
  }
  box += glm::vec4(-_boundingBoxPadding, _boundingBoxPadding, -_boundingBoxPadding, _boundingBoxPadding);
  return any;
}

void TwoPlayerOrthoCamera_Network::LateUpdate() {
  // With reduced motion the camera holds the scene's framing.
  if (_targets.empty() || !_camera || SaveManager::IsMotionReduced()) return;
  glm::vec4 box;
  if (!BoundingBox(box)) return;
  const float left = box.x;
  const float right = box.y;
  const float bottom = box.z;
  const float top = box.w;
  engine::Camera& camera = *_camera;
  const glm::vec3 screen = camera.WorldToScreenPoint({right, top, 0.0F});
  const glm::vec2 pixels = camera.pixelSize();
  const glm::vec2 viewport{screen.x / pixels.x, screen.y / pixels.y};
  // The box's top right corner, as a fraction of the screen, decides which side is fitted. A width
  // is divided by the aspect to get the view height that shows it: 12 units at aspect 0.5 need a
  // height of 24.
  const float wanted = viewport.x >= viewport.y ? std::abs(right - left) / camera.View().aspect() : std::abs(bottom - top);
  const float blend = std::clamp(time().deltaTime * _zoomSpeed, 0.0F, 1.0F);
  // The size is half the view's height, hence the 0.5: a height of 24 aims at 12. At the default
  // speed the blend reaches 1 for frames of 0.05 s or longer.
  const float size = camera.orthographicSize + (wanted * 0.5F - camera.orthographicSize) * blend;
  // The minimum is applied after easing, so a camera that starts below it jumps straight to it.
  camera.orthographicSize = std::max(size, _minimumOrthographicSize);
}

void TwoPlayerOrthoCamera_Network::WriteState(nlohmann::ordered_json& state) const {
  state["targets"] = _targets.size();
  state["orthographicSize"] = _camera ? _camera->orthographicSize : 0.0F;
}

}  // namespace game
