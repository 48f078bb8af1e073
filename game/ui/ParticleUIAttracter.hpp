#pragma once
// A particle effect laid between two UI elements: it starts where one shows on screen and its
// particles head for where the other shows (coins flying into the coin counter).
#include <optional>

#include <glm/vec3.hpp>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/ui/RectTransform.hpp"

namespace game {

class ParticleUIAttracter : public engine::Component {
 public:
  engine::Ref<engine::ParticleSystem> _particleSystem;  // found at the first frame
  engine::Ref<engine::RectTransform> _startUIPos;
  engine::Ref<engine::RectTransform> _targetUI;
  glm::vec3 targetWorldPos{0.0F};

  // The world point under the element's pivot, in the plane the ball plays in (z = 0); none without
  // a main camera or when the element is not on a canvas.
  [[nodiscard]] std::optional<glm::vec3> GetScreentoWorldPosition(const engine::RectTransform& rect) const;
  // Moves the effect under _startUIPos and points its particles at _targetUI, as at the first frame;
  // false, with a warning, when the points cannot be placed.
  bool AimBetweenUI();

 protected:
  void Start() override;
};

}  // namespace game
