#pragma once
// Pushes the RigidBody on the same object with the same force and torque every physics step
// (world axes), for as long as this component is enabled.
#include <glm/vec3.hpp>

#include "engine/core/Component.hpp"

namespace engine {

class ConstantForce final : public Component {
 public:
  explicit ConstantForce(const glm::vec3& force = glm::vec3(0.0F)) : force(force) {}

  glm::vec3 force;
  glm::vec3 torque{0.0F};

 protected:
  void FixedUpdate() override;
};

}  // namespace engine
