/*
 * Eases an orthographic camera's size by how far the second player stands from x = 0. Start takes
 * the camera from the same object and SetTwoPlayers supplies the players; FixedUpdate waits for
 * both, in whichever order they come. The first player must exist but does not affect the zoom.
 */
#include "game/multiplayer/objects/PlayerTracking.hpp"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "game/save/SaveManager.hpp"

namespace game {

void PlayerTracking::Start() {
  if (auto* camera = gameObject().GetComponent<engine::Camera>()) cameraComponent = world().MakeRef(*camera);
}

void PlayerTracking::SetTwoPlayers(engine::ObjectHandle host, engine::ObjectHandle client) {
  player1 = host;
  player2 = client;
  // Writes the position only when the object resolves, and gives an empty Ref if the object or its
  // body is missing, which keeps FixedUpdate idle.
  const auto bodyOf = [this](engine::ObjectHandle handle, glm::vec3& position) {
    engine::GameObject* player = world().Resolve(handle);
    if (player == nullptr) return engine::Ref<engine::RigidBody>{};
    position = player->transform().WorldPosition();
    auto* body = player->GetComponent<engine::RigidBody>();
    return body != nullptr ? world().MakeRef(*body) : engine::Ref<engine::RigidBody>{};
  };
  player1Rigidbody = bodyOf(host, lastPlayer1Position);
  player2Rigidbody = bodyOf(client, lastPlayer2Position);
}

void PlayerTracking::FixedUpdate() {
  // With reduced motion the camera holds the scene's framing.
  if (!cameraComponent || !player1Rigidbody || !player2Rigidbody || SaveManager::IsMotionReduced()) return;
  if (world().Resolve(player1) == nullptr || world().Resolve(player2) == nullptr) return;
  const float distance = std::abs(player2Rigidbody->transform().WorldPosition().x);
  engine::log::Info("distance from centre: {}", distance);
  // A distance of 2 asks for size 7; a distance of 4 asks for 9 and is held at 8.45.
  const float wanted = std::clamp(distance + kMinimumSize, kMinimumSize, kMaximumSize);
  // Capped at 1 so a long step lands on the wanted size instead of passing it. At speed 5 and a
  // 0.02 s step the blend is 0.1, taking size 5 towards 7 to 5.2.
  const float blend = std::clamp(smoothSpeed * time().fixedDeltaTime, 0.0F, 1.0F);
  cameraComponent->orthographicSize += (wanted - cameraComponent->orthographicSize) * blend;
}

void PlayerTracking::WriteState(nlohmann::ordered_json& state) const {
  state["hasPlayers"] = player1Rigidbody && player2Rigidbody;
  state["orthographicSize"] = cameraComponent ? cameraComponent->orthographicSize : 0.0F;
}

}  // namespace game
