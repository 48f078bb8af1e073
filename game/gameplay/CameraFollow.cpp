/*
 * Pans the camera along x after the frame's updates, easing towards the target while it sits in an
 * outer sixth of the screen. The frustum is taken anew before the side boundaries are tested
 * against it, and a boundary in view on the target's side stops the pan. The target is a handle
 * resolved each frame, so a vanished ball leaves the camera where it is.
 */
#include "game/gameplay/CameraFollow.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"

namespace game {

void CameraFollow::Awake() {
  // A camera assigned beforehand wins over the one on this object.
  if (cam) return;
  if (auto* own = gameObject().GetComponent<engine::Camera>()) cam = world().MakeRef(*own);
}

void CameraFollow::SetTwoPlayers(engine::ObjectHandle host, engine::ObjectHandle client, bool isHost) { target = isHost ? host : client; }

bool CameraFollow::InView(const engine::Ref<engine::Collider>& boundary) const {
  // An unset boundary counts as out of view, so it never stops the pan on its side.
  if (!boundary) return false;
  const engine::ColliderBounds box = boundary->bounds();
  return planes.Intersects(engine::Bounds{box.min(), box.max()});
}

void CameraFollow::LateUpdate() {
  const engine::GameObject* followed = world().Resolve(target);
  if (followed == nullptr || !cam) return;
  const glm::vec3 targetPosition = followed->transform().WorldPosition();
  const float sx = cam->WorldToScreenPoint(targetPosition).x;
  const float width = cam->pixelSize().x;
  const bool inLeftSixth = sx < width / 6.0F;
  const bool inRightSixth = sx >= width - width / 6.0F;
  if (!inLeftSixth && !inRightSixth) return;
  planes = cam->FrustumPlanes();
  if (inLeftSixth && InView(leftCollider)) return;
  if (inRightSixth && InView(rightCollider)) return;
  engine::Transform& camera = cam->transform();
  glm::vec3 position = camera.WorldPosition();
  // The step is a share of the remaining distance: at 5 per second and a 0.02 s frame, a tenth.
  // The clamp keeps frames longer than 0.2 s from overshooting.
  const float step = std::clamp(smoothSpeed * time().deltaTime, 0.0F, 1.0F);
  position.x += (targetPosition.x - position.x) * step;
  camera.SetWorldPosition(position);
}

void CameraFollow::WriteState(nlohmann::ordered_json& state) const {
  if (!cam) return;
  const glm::vec3 position = cam->transform().WorldPosition();
  state["cameraPosition"] = {position.x, position.y, position.z};
}

}  // namespace game
