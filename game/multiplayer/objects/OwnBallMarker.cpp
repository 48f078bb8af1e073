/*
 * Keeps a label over the local player's own ball after each frame's movement, and hides it through
 * the group's alpha whenever there is no active ball or main camera to place it by.
 */
#include "game/multiplayer/objects/OwnBallMarker.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/render/Camera.hpp"
#include "game/multiplayer/objects/BallController_Network.hpp"
#include "netcode/manager/NetworkManager.hpp"

namespace game {

void OwnBallMarker::LateUpdate() {
  if (!marker || !group || !canvas) return;
  // Cleared first, so each failed lookup below ends at alpha 0 while the marker keeps its last
  // position.
  shown_ = false;
  const auto* net = world().FindSystem<netcode::NetworkManager>();
  const engine::Camera* camera = engine::Camera::Main(world());
  const netcode::NetworkObject* own = net != nullptr ? net->PlayerObjectOf(net->LocalClientId()) : nullptr;
  const auto* ball = own != nullptr ? own->FindBehaviour<BallController_Network>() : nullptr;
  if (ball != nullptr && camera != nullptr && ball->gameObject().activeInHierarchy()) {
    const glm::vec3 point = camera->WorldToScreenPoint(ball->transform().WorldPosition() + glm::vec3(0.0F, above, 0.0F));
    const float scale = canvas->ScaleFactor(camera->pixelSize());
    // anchoredPosition is in canvas units, so pixels are divided by the scale: at scale 2, pixel
    // (400, 900) becomes (200, 450).
    marker->anchoredPosition = glm::vec2(point.x, point.y) / scale;
    shown_ = true;
  }
  group->alpha = shown_ ? 1.0F : 0.0F;
}

void OwnBallMarker::WriteState(nlohmann::ordered_json& state) const { state["shown"] = shown_; }

}  // namespace game
