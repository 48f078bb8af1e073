/*
 * Feeds force and torque to the enabled RigidBody beside it each fixed update, and otherwise does
 * nothing.
 */
#include "engine/physics/ConstantForce.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/physics/RigidBody.hpp"

namespace engine {

void ConstantForce::FixedUpdate() {
  RigidBody* body = gameObject().GetComponent<RigidBody>();
  if (body == nullptr || !body->isActiveAndEnabled()) return;
  body->AddForce(force);
  body->AddTorque(torque);
}

}  // namespace engine
