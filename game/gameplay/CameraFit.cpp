/*
 * Widens the view once, at wake, when the orthographic size times the aspect falls short of
 * halfWidth; a missing camera or an empty screen leaves the design as it is.
 */
#include "game/gameplay/CameraFit.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/render/Camera.hpp"

namespace game {

void CameraFit::Awake() {
  auto* camera = gameObject().GetComponent<engine::Camera>();
  if (camera == nullptr) return;
  const glm::vec2 screen = camera->pixelSize();
  if (screen.x <= 0.0F || screen.y <= 0.0F) return;
  const float aspect = screen.x / screen.y;
  const float designed = camera->orthographicSize;
  if (designed * aspect >= halfWidth) return;
  const float fitted = halfWidth / aspect;
  camera->orthographicSize = fitted;
  glm::vec3 position = transform().localPosition;
  // The view grows equally up and down about its centre. At aspect 0.5 a designed 6 becomes 3.375
  // / 0.5 = 6.75, so the centre rises by 0.75.
  position.y += fitted - designed;
  transform().localPosition = position;
}

void CameraFit::WriteState(nlohmann::ordered_json& state) const {
  if (const auto* camera = gameObject().GetComponent<engine::Camera>()) state["orthographicSize"] = camera->orthographicSize;
}

}  // namespace game
