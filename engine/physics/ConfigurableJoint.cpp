/*
 * Turns joint settings into a Bullet constraint and keeps the two in step. Build creates the
 * constraint from the bodies' current poses, and ApplyLimitsAndDrives writes limits, bounce and
 * springs into it. The setters store their values first, so a change made while there is no
 * constraint takes effect when Build runs. A new anchor, axis or connected body changes the joint
 * frames, so with a live constraint it goes through PhysicsWorld::JointChanged instead.
 */
#include "engine/physics/ConfigurableJoint.hpp"

#include <btBulletDynamicsCommon.h>

#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/RigidBody.hpp"

#include "detail/BulletMath.hpp"

namespace engine {
namespace {

// Bullet treats a lower limit above the upper one as a free axis.
constexpr float kFreeLow = 1.0F;
constexpr float kFreeHigh = -1.0F;

struct Range {
  float low = 0.0F;
  float high = 0.0F;
};

// Equal limits of 0 pin a locked axis, a limited one keeps the given range, and a free one gets
// the inverted pair.
Range RangeFor(JointMotion motion, float low, float high) {
  switch (motion) {
    case JointMotion::Locked: return {0.0F, 0.0F};
    case JointMotion::Limited: return {low, high};
    case JointMotion::Free: break;
  }
  return {kFreeLow, kFreeHigh};
}

// The joint frame in the body's local space: x along `axis`, y towards `secondaryAxis`.
btTransform JointFrame(const JointSettings& settings, const std::string& path) {
  // A zero axis cannot be normalized, so it falls back to local x.
  const glm::vec3 x = glm::length(settings.axis) > 0.0F ? glm::normalize(settings.axis) : glm::vec3(1.0F, 0.0F, 0.0F);
  glm::vec3 z = glm::cross(x, settings.secondaryAxis);
  if (glm::length(z) < 1.0e-6F) {
    log::Error("ConfigurableJoint on '{}': axis and secondary axis are parallel; using a secondary axis across it", path);
    // The substitute must not be parallel to x as well, so local y is used unless x is already
    // close to it. For axis (0, 1, 0) the helper is (0, 0, 1), which gives z = (1, 0, 0).
    z = glm::cross(x, glm::abs(x.y) < 0.9F ? glm::vec3(0.0F, 1.0F, 0.0F) : glm::vec3(0.0F, 0.0F, 1.0F));
  }
  z = glm::normalize(z);
  // Recomputing y makes it perpendicular to x even when secondaryAxis was only roughly so.
  const glm::vec3 y = glm::cross(z, x);
  // btMatrix3x3 takes its values row by row, so the joint axes form the columns.
  const btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  return btTransform(basis, detail::ToBullet(settings.anchor));
}

}  // namespace

ConfigurableJoint::ConfigurableJoint(JointSettings settings) : settings_(settings) {}

// Defined here because the header only forward-declares the constraint type, and unique_ptr needs
// the full type to delete it.
ConfigurableJoint::~ConfigurableJoint() = default;

void ConfigurableJoint::OnEnable() { PhysicsWorld::For(world()).AddJoint(*this); }

void ConfigurableJoint::OnDisable() { PhysicsWorld::For(world()).RemoveJoint(*this); }

void ConfigurableJoint::SetSettings(const JointSettings& settings) {
  const bool frameChanged = settings.anchor != settings_.anchor || settings.axis != settings_.axis || settings.secondaryAxis != settings_.secondaryAxis;
  settings_ = settings;
  if (frameChanged && constraint_) {
    PhysicsWorld::For(world()).JointChanged(*this);
    return;
  }
  ApplyLimitsAndDrives();
}

void ConfigurableJoint::SetMotion(JointAxis axis, JointMotion motion) {
  // The order must match the JointAxis values 0 to 5, since the enum is used as the index.
  JointMotion* motions[] = {&settings_.xMotion,        &settings_.yMotion,        &settings_.zMotion,
                            &settings_.angularXMotion, &settings_.angularYMotion, &settings_.angularZMotion};
  *motions[static_cast<int>(axis)] = motion;
  ApplyLimitsAndDrives();
}

void ConfigurableJoint::SetAngularXLimits(JointLimit low, JointLimit high) {
  settings_.lowAngularXLimit = low;
  settings_.highAngularXLimit = high;
  ApplyLimitsAndDrives();
}

void ConfigurableJoint::SetConnectedBody(RigidBody* body) {
  connectedBody_ = body != nullptr ? world().MakeRef(*body) : Ref<RigidBody>{};
  wantsConnectedBody_ = body != nullptr;
  if (constraint_) PhysicsWorld::For(world()).JointChanged(*this);
}

btGeneric6DofSpring2Constraint& ConfigurableJoint::Build(btRigidBody& own, btRigidBody& other) {
  const btTransform inOwn = JointFrame(settings_, gameObject().Path());
  // The connected body is Bullet's body A, so angles read as this body's rotation relative to it.
  const btTransform inOther = other.getWorldTransform().inverse() * own.getWorldTransform() * inOwn;
  // Both frames describe the same world pose at this moment, so the joint starts with zero offset
  // and zero angle.
  constraint_ = std::make_unique<btGeneric6DofSpring2Constraint>(other, own, inOther, inOwn, RO_XYZ);
  ApplyLimitsAndDrives();
  return *constraint_;
}

void ConfigurableJoint::ApplyLimitsAndDrives() {
  // Without a constraint the stored settings are enough; Build calls this again once one exists.
  if (!constraint_) return;
  btGeneric6DofSpring2Constraint& joint = *constraint_;
  const JointSettings& s = settings_;
  const float linear = s.linearLimit.limit;
  const JointMotion linearMotions[] = {s.xMotion, s.yMotion, s.zMotion};
  const JointDrive linearDrives[] = {s.xDrive, s.yDrive, s.zDrive};
  for (int i = 0; i < 3; ++i) {
    const Range range = RangeFor(linearMotions[i], -linear, linear);
    joint.setLimit(i, range.low, range.high);
    joint.setBounce(i, s.linearLimit.bounciness);
  }
  // Only angular x can have uneven limits; y and z mirror a single value, so 30 degrees means -30
  // to 30. Bullet expects radians.
  const Range angular[] = {
      RangeFor(s.angularXMotion, glm::radians(s.lowAngularXLimit.limit), glm::radians(s.highAngularXLimit.limit)),
      RangeFor(s.angularYMotion, -glm::radians(s.angularYLimit.limit), glm::radians(s.angularYLimit.limit)),
      RangeFor(s.angularZMotion, -glm::radians(s.angularZLimit.limit), glm::radians(s.angularZLimit.limit)),
  };
  // Bullet keeps one bounce value per axis, so the larger of the two x limits' values serves both
  // ends.
  const float bounces[] = {std::max(s.lowAngularXLimit.bounciness, s.highAngularXLimit.bounciness), s.angularYLimit.bounciness,
                           s.angularZLimit.bounciness};
  for (int i = 0; i < 3; ++i) {
    // Bullet measures these angles with the opposite sign to the body's rotation.
    joint.setLimitReversed(3 + i, angular[i].low, angular[i].high);
    // The reversal above negates and swaps the ends: -20 to 70 degrees is stored as -70 to 20. The
    // free pair 1, -1 maps onto itself and so stays free.
    joint.setBounce(3 + i, bounces[i]);
  }
  // Angular y and z share one drive, so it appears twice to fill Bullet's six axes, linear first.
  const JointDrive drives[] = {linearDrives[0], linearDrives[1], linearDrives[2], s.angularXDrive, s.angularYZDrive, s.angularYZDrive};
  for (int i = 0; i < 6; ++i) {
    joint.enableSpring(i, drives[i].stiffness > 0.0F);
    joint.setStiffness(i, drives[i].stiffness);
    joint.setDamping(i, drives[i].damping);
    // Zero is the pose at Build, so the springs pull back to where the bodies were connected.
    joint.setEquilibriumPoint(i, 0.0F);
  }
}

}  // namespace engine
