#pragma once
// Places a particle effect in the 3D scene where a UI element shows on screen, so the effect
// appears to come out of that element.
#include <optional>

#include <glm/vec3.hpp>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/RectTransform.hpp"

namespace game {

class ParticlePositionController : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> startRect;

  // The world point under startRect's pivot, in the plane of the play field; none without a
  // camera or when startRect is not on a canvas.
  [[nodiscard]] std::optional<glm::vec3> GetScreentoWorldPosition() const;

 protected:
  void Start() override;
};

}  // namespace game
