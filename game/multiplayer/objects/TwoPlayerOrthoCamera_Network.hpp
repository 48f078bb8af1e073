#pragma once
// An orthographic zoom that keeps a set of targets in view: every frame, after all movement, the
// camera's size eases towards the one that fits the targets' bounding box with a margin. The camera's
// position is left alone. With no targets it does nothing.
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/render/Camera.hpp"

namespace game {

class TwoPlayerOrthoCamera_Network : public engine::Component {
 public:
  std::vector<engine::ObjectHandle> _targets;
  float _boundingBoxPadding = 2.0F;
  float _minimumOrthographicSize = 8.0F;
  float _zoomSpeed = 20.0F;
  engine::Ref<engine::Camera> _camera;

  void SetTwoPlayers(engine::ObjectHandle hostPlayer, engine::ObjectHandle clientPlayer);

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  // The targets' box, widened by the padding: (left, right, bottom, top); false when no target lives.
  [[nodiscard]] bool BoundingBox(glm::vec4& box) const;
};

}  // namespace game
