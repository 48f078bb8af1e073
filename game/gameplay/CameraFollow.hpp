#pragma once
// A camera that pans sideways to keep its target (a ball) out of the screen's outer sixths, and stops
// where the stage's side boundaries come into view.
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/Camera.hpp"
#include "engine/render/CameraView.hpp"

namespace game {

class CameraFollow : public engine::Component {
 public:
  engine::ObjectHandle target;
  engine::Ref<engine::Collider> leftCollider;
  engine::Ref<engine::Collider> rightCollider;
  float smoothSpeed = 5.0F;
  engine::Ref<engine::Camera> cam;
  engine::Frustum planes;

  // On the host's phone the camera follows the host's ball, on the joining phone the client's.
  void SetTwoPlayers(engine::ObjectHandle host, engine::ObjectHandle client, bool isHost);

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  [[nodiscard]] bool InView(const engine::Ref<engine::Collider>& boundary) const;
};

}  // namespace game
