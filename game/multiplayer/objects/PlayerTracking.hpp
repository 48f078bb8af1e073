#pragma once
// A zoom driven by the second player's distance from the stage's centre line: every physics step the
// camera's size eases towards that distance plus 5, held within [5, 8.45]. Does nothing until both
// players and their bodies are set.
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/render/Camera.hpp"

namespace game {

class PlayerTracking : public engine::Component {
 public:
  static constexpr float kMinimumSize = 5.0F;
  static constexpr float kMaximumSize = 8.45F;

  engine::ObjectHandle player1;
  engine::ObjectHandle player2;
  engine::Ref<engine::RigidBody> player1Rigidbody;
  engine::Ref<engine::RigidBody> player2Rigidbody;
  glm::vec3 lastPlayer1Position{0.0F};
  glm::vec3 lastPlayer2Position{0.0F};
  engine::Ref<engine::Camera> cameraComponent;
  float smoothSpeed = 5.0F;

  void SetTwoPlayers(engine::ObjectHandle host, engine::ObjectHandle client);

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Start() override;
  void FixedUpdate() override;
};

}  // namespace game
