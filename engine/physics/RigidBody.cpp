/*
 * Holds a body's settings and carries them, along with velocities and forces, to its Bullet body.
 * Setters store the value in settings_ first and then notify PhysicsWorld, which ignores the call
 * while there is no actor, so settings can be changed on a disabled component. Velocity and force
 * calls go straight to body_ and are dropped when it is null or the body is kinematic.
 */
#include "engine/physics/RigidBody.hpp"

#include <glm/common.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/physics/PhysicsWorld.hpp"

#include "detail/BulletMath.hpp"
#include "detail/PhysicsEngine.hpp"

namespace engine {

using detail::ToBullet;
using detail::ToGlm;

void RigidBody::OnEnable() { PhysicsWorld::For(world()).AddBody(*this); }

void RigidBody::OnDisable() { PhysicsWorld::For(world()).RemoveBody(*this); }

void RigidBody::SettingsChanged() { PhysicsWorld::For(world()).BodySettingsChanged(*this, false); }

void RigidBody::SetMass(float mass) {
  // Written as a negation so that NaN is refused along with zero and negative values.
  if (!(mass > 0.0F)) {
    log::Error("RigidBody on '{}': mass must be above 0, not {}; it stays {}", gameObject().Path(), mass, settings_.mass);
    return;
  }
  // Inertia grows with mass, so the shape's inertia need not be rebuilt.
  if (actor_ != nullptr) actor_->localInertia *= mass / settings_.mass;
  settings_.mass = mass;
  SettingsChanged();
}

// An unchanged value returns early, which spares the body a needless type change in the engine.
void RigidBody::SetKinematic(bool kinematic) {
  if (settings_.isKinematic == kinematic) return;
  settings_.isKinematic = kinematic;
  PhysicsWorld::For(world()).BodySettingsChanged(*this, true);
}

void RigidBody::SetUseGravity(bool useGravity) {
  settings_.useGravity = useGravity;
  SettingsChanged();
}

void RigidBody::SetDamping(float linear, float angular) {
  // Values outside 0 to 1 are clamped without an error: 1.5 is stored as 1.
  settings_.linearDamping = glm::clamp(linear, 0.0F, 1.0F);
  settings_.angularDamping = glm::clamp(angular, 0.0F, 1.0F);
  SettingsChanged();
}

void RigidBody::SetLinearFactor(const glm::vec3& factor) {
  settings_.linearFactor = factor;
  SettingsChanged();
  // Bullet scales what acts on the body, not the motion it already has.
  if (body_ != nullptr) body_->setLinearVelocity(body_->getLinearVelocity() * ToBullet(factor));
}

void RigidBody::SetAngularFactor(const glm::vec3& factor) {
  settings_.angularFactor = factor;
  SettingsChanged();
  if (body_ != nullptr) body_->setAngularVelocity(body_->getAngularVelocity() * ToBullet(factor));
}

// Leaves movement along X and Y and rotation about Z. Both setters also cut the present motion, so
// a velocity of (3, 2, 5) becomes (3, 2, 0); the position is not changed.
void RigidBody::KeepInPlaneZ() {
  SetLinearFactor({1.0F, 1.0F, 0.0F});
  SetAngularFactor({0.0F, 0.0F, 1.0F});
}

void RigidBody::SetContinuousCollision(bool enabled) {
  settings_.continuousCollision = enabled;
  SettingsChanged();
}

glm::vec3 RigidBody::velocity() const { return body_ != nullptr ? ToGlm(body_->getLinearVelocity()) : glm::vec3(0.0F); }

void RigidBody::SetVelocity(const glm::vec3& velocity) {
  if (body_ == nullptr || settings_.isKinematic) return;
  // Bullet does not apply the linear factor to a velocity set directly, so it is applied here;
  // otherwise a locked axis could be given motion.
  body_->setLinearVelocity(ToBullet(velocity * settings_.linearFactor));
}

glm::vec3 RigidBody::angularVelocity() const { return body_ != nullptr ? ToGlm(body_->getAngularVelocity()) : glm::vec3(0.0F); }

void RigidBody::SetAngularVelocity(const glm::vec3& angularVelocity) {
  if (body_ == nullptr || settings_.isKinematic) return;
  body_->setAngularVelocity(ToBullet(angularVelocity * settings_.angularFactor));
}

// An impulse changes the velocity at once: 10 on a mass of 2 adds 5 along a free axis. In the
// other case Bullet sums the force and applies it over the next step, so a lasting push needs a
// call per step.
void RigidBody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (body_ == nullptr || settings_.isKinematic) return;
  if (mode == ForceMode::Impulse) {
    body_->applyCentralImpulse(ToBullet(force));
  } else {
    body_->applyCentralForce(ToBullet(force));
  }
}

void RigidBody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (body_ == nullptr || settings_.isKinematic) return;
  if (mode == ForceMode::Impulse) {
    body_->applyTorqueImpulse(ToBullet(torque));
  } else {
    body_->applyTorque(ToBullet(torque));
  }
}

}  // namespace engine
