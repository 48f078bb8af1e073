#pragma once
// Holds the RigidBody on the same object to another body, or to the world, in six degrees of freedom
// (Bullet's 6-DOF spring constraint). Each linear and angular axis of the joint frame is locked,
// limited or free; drives are springs that pull towards the pose the bodies had when they were
// connected. Linear axes and limits are in the connected frame; angles are this body's rotation
// relative to it, right-handed about the joint axes, in degrees.
// A very large impulse can be swallowed by a tight angular limit in one step; keep kicks moderate.
#include <array>
#include <memory>

#include <glm/vec3.hpp>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"

class btGeneric6DofSpring2Constraint;
class btRigidBody;

namespace engine {

class RigidBody;

namespace detail {
class PhysicsEngine;
}

enum class JointMotion { Locked, Limited, Free };
enum class JointAxis { X = 0, Y = 1, Z = 2, AngularX = 3, AngularY = 4, AngularZ = 5 };

struct JointLimit {
  float limit = 0.0F;       // metres for linear axes, degrees for angular ones
  float bounciness = 0.0F;  // 0..1, how much the body bounces off the limit
};

struct JointDrive {
  float stiffness = 0.0F;  // 0: no spring
  float damping = 0.0F;
};

struct JointSettings {
  glm::vec3 anchor{0.0F};            // joint origin in this body's local space
  glm::vec3 axis{1.0F, 0.0F, 0.0F};  // joint x in this body's local space
  glm::vec3 secondaryAxis{0.0F, 1.0F, 0.0F};  // joint y; z completes a right-handed frame
  JointMotion xMotion = JointMotion::Free;
  JointMotion yMotion = JointMotion::Free;
  JointMotion zMotion = JointMotion::Free;
  JointMotion angularXMotion = JointMotion::Free;
  JointMotion angularYMotion = JointMotion::Free;
  JointMotion angularZMotion = JointMotion::Free;
  JointLimit linearLimit;        // every limited linear axis moves within [-limit, +limit]
  JointLimit lowAngularXLimit;   // limited angular x stays within [low, high]
  JointLimit highAngularXLimit;
  JointLimit angularYLimit;      // limited angular y and z stay within [-limit, +limit]
  JointLimit angularZLimit;
  JointDrive xDrive, yDrive, zDrive;
  JointDrive angularXDrive;
  JointDrive angularYZDrive;
};

class ConfigurableJoint final : public Component {
 public:
  explicit ConfigurableJoint(JointSettings settings = {});
  ~ConfigurableJoint() override;

  [[nodiscard]] const JointSettings& settings() const { return settings_; }
  // Limits, motions and drives apply at once; a changed anchor or axis reconnects the joint.
  void SetSettings(const JointSettings& settings);
  void SetMotion(JointAxis axis, JointMotion motion);
  void SetAngularXLimits(JointLimit low, JointLimit high);

  // Null connects to the world. Connecting takes the bodies' current poses as the joint's rest pose.
  void SetConnectedBody(RigidBody* body);
  [[nodiscard]] RigidBody* connectedBody() const { return connectedBody_.Get(); }
  [[nodiscard]] bool IsConnected() const { return constraint_ != nullptr; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class detail::PhysicsEngine;
  // Builds the constraint between this body and the other one (the physics world's fixed body for
  // the world), taking their current poses as the rest pose.
  btGeneric6DofSpring2Constraint& Build(btRigidBody& own, btRigidBody& other);
  void ApplyLimitsAndDrives();

  JointSettings settings_;
  Ref<RigidBody> connectedBody_;
  bool wantsConnectedBody_ = false;
  std::unique_ptr<btGeneric6DofSpring2Constraint> constraint_;
};

}  // namespace engine
