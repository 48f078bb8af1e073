#pragma once
// A simulated body: the physics world moves its object after every step (dynamic), or moves it with
// its transform and pushes what it meets (kinematic). Its colliders are on its own object and on
// children that have no body of their own. The centre of mass is the object's origin.
// Velocities and forces act only while the body is enabled; re-enabling starts it at rest.
#include <glm/vec3.hpp>

#include "engine/core/Component.hpp"

class btRigidBody;

namespace engine {

namespace detail {
struct PhysicsActor;
class PhysicsEngine;
}

// How AddForce and AddTorque act: over the next physics step, or at once.
enum class ForceMode { Force, Impulse };

struct RigidBodySettings {
  float mass = 1.0F;  // kilograms, above 0
  bool isKinematic = false;
  bool useGravity = true;
  float linearDamping = 0.0F;   // fraction of linear velocity lost per second, 0..1
  float angularDamping = 0.05F; // fraction of spin lost per second, 0..1
  glm::vec3 linearFactor{1.0F};  // 0 on an axis freezes motion along it
  glm::vec3 angularFactor{1.0F}; // 0 on an axis freezes rotation about it
  bool continuousCollision = false;  // sweeps fast single-shape bodies so they cannot pass through thin colliders
};

class RigidBody final : public Component {
 public:
  explicit RigidBody(RigidBodySettings settings = {}) : settings_(settings) {}

  [[nodiscard]] const RigidBodySettings& settings() const { return settings_; }

  [[nodiscard]] float mass() const { return settings_.mass; }
  void SetMass(float mass);

  [[nodiscard]] bool isKinematic() const { return settings_.isKinematic; }
  // Switching either way stops the body: velocity, spin and pending forces are cleared.
  void SetKinematic(bool kinematic);

  [[nodiscard]] bool useGravity() const { return settings_.useGravity; }
  void SetUseGravity(bool useGravity);

  void SetDamping(float linear, float angular);
  void SetLinearFactor(const glm::vec3& factor);
  void SetAngularFactor(const glm::vec3& factor);
  // Keeps the body in its plane z = const: no motion along z, rotation about z only.
  void KeepInPlaneZ();
  void SetContinuousCollision(bool enabled);

  // Velocities are world axes; the linear and angular factors apply to what is set. Setting them on a
  // kinematic body does nothing: its motion is its transform's.
  [[nodiscard]] glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& velocity);
  [[nodiscard]] glm::vec3 angularVelocity() const;  // radians a second
  void SetAngularVelocity(const glm::vec3& angularVelocity);

  // A force or torque acts during the next physics step only (add it every FixedUpdate to keep it on);
  // an impulse changes the motion at once. Kinematic bodies ignore both.
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  void AddImpulse(const glm::vec3& impulse) { AddForce(impulse, ForceMode::Impulse); }
  void AddTorqueImpulse(const glm::vec3& impulse) { AddTorque(impulse, ForceMode::Impulse); }

  // True while the body takes part in the simulation.
  [[nodiscard]] bool IsSimulated() const { return body_ != nullptr; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class detail::PhysicsEngine;
  // Lets the physics world re-apply mass, gravity, damping, factors and CCD after a settings change.
  void SettingsChanged();

  RigidBodySettings settings_;
  btRigidBody* body_ = nullptr;
  detail::PhysicsActor* actor_ = nullptr;
};

}  // namespace engine
