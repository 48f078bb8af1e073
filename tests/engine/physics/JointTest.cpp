/*
 * Hangs a box on a ConfigurableJoint, lets gravity, spin or torque act on it for a fixed number of
 * steps, and checks how far it moved or tilted. Joint settings are given when the component is
 * added; two tests then change the joint afterwards, through its motion or its connected body.
 * Tests that loop over cases build a new world for each, so that hoops cannot meet. The last test
 * leaves joints aside and measures the velocity a constant force gives.
 */
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "PhysicsFixture.hpp"
#include "engine/physics/ConfigurableJoint.hpp"
#include "engine/physics/ConstantForce.hpp"

namespace engine::test {
namespace {

// A hoop-like box on a joint to the world, free to tilt and drop unless the joint says otherwise.
class JointTest : public PhysicsTest {
 protected:
  // The hoop starts level at y = 3, the height the tests measure drops from. Angular damping is
  // zero, so a tilt that dies down does so through the joint and not the body.
  GameObject& Hoop(const JointSettings& settings) {
    GameObject& hoop = world.CreateObject("Hoop");
    hoop.transform().localPosition = {0.0F, 3.0F, 0.0F};
    hoop.AddComponent<BoxCollider>(glm::vec3(1.0F, 0.2F, 1.0F));
    hoop.AddComponent<RigidBody>(RigidBodySettings{.angularDamping = 0.0F});
    hoop.AddComponent<ConfigurableJoint>(settings);
    return hoop;
  }
  // Rotation of the object about a world axis, in degrees.
  static float Tilt(const GameObject& object, int axis) { return glm::degrees(glm::eulerAngles(object.transform().WorldRotation())[axis]); }
};

TEST_F(JointTest, VerticalMotionLockedLimitedOrFree) {
  struct Case {
    JointMotion motion;
    float expectedDrop;
  };
  // Gravity pulls the hoop down: a locked axis holds it, a limited one lets it sink until the
  // limit of 0.5 stops it at y = 2.5. The free motion has no end position and is checked after the
  // loop.
  const Case cases[] = {{JointMotion::Locked, 0.0F}, {JointMotion::Limited, 0.5F}};
  for (const Case& c : cases) {
    World local;
    GameObject& hoop = local.CreateObject("Hoop");
    hoop.transform().localPosition = {0.0F, 3.0F, 0.0F};
    hoop.AddComponent<BoxCollider>();
    hoop.AddComponent<RigidBody>();
    auto& joint = hoop.AddComponent<ConfigurableJoint>(JointSettings{.xMotion = JointMotion::Locked,
                                                                      .yMotion = c.motion,
                                                                      .zMotion = JointMotion::Locked,
                                                                      .linearLimit = {.limit = 0.5F}});
    for (int i = 0; i < 120; ++i) local.Frame(local.time().fixedDeltaTime);
    EXPECT_TRUE(joint.IsConnected());
    EXPECT_NEAR(3.0F - hoop.transform().WorldPosition().y, c.expectedDrop, 0.02F);
    EXPECT_NEAR(hoop.transform().WorldPosition().x, 0.0F, 1e-3F);
  }
  // Default settings leave the motions free, so the hoop falls as if it had no joint.
  GameObject& free = Hoop({});
  Step(30);
  EXPECT_LT(Position(free).y, 2.0F) << "a free joint holds nothing";
}

TEST_F(JointTest, TiltLimitsHoldInBothDirectionsWithTheirOwnSign) {
  struct Case {
    float spin;  // about the joint's x axis, radians a second
    float expectedTilt;
  };
  // The limits differ in size as well as sign. If they were swapped or mirrored, the hoop would
  // stop at 10 or -30 degrees and miss the expected 30 and -10.
  const Case cases[] = {{3.0F, 30.0F}, {-3.0F, -10.0F}};
  for (const Case& c : cases) {
    World local;
    GameObject& hoop = local.CreateObject("Hoop");
    hoop.transform().localPosition = {0.0F, 3.0F, 0.0F};
    hoop.AddComponent<BoxCollider>();
    // Without gravity and damping, only the joint can stop the spin.
    auto& body = hoop.AddComponent<RigidBody>(RigidBodySettings{.useGravity = false, .angularDamping = 0.0F});
    hoop.AddComponent<ConfigurableJoint>(JointSettings{.xMotion = JointMotion::Locked,
                                                      .yMotion = JointMotion::Locked,
                                                      .zMotion = JointMotion::Locked,
                                                      .angularXMotion = JointMotion::Limited,
                                                      .angularYMotion = JointMotion::Locked,
                                                      .angularZMotion = JointMotion::Locked,
                                                      .lowAngularXLimit = {.limit = -10.0F},
                                                      .highAngularXLimit = {.limit = 30.0F}});
    local.Frame(local.time().fixedDeltaTime);
    body.SetAngularVelocity({c.spin, 0.0F, 0.0F});
    // At 3 radians a second the hoop needs about a sixth of a second to turn 30 degrees. The 90
    // frames leave it plenty of time to settle against the limit.
    for (int i = 0; i < 90; ++i) local.Frame(local.time().fixedDeltaTime);
    EXPECT_NEAR(Tilt(hoop, 0), c.expectedTilt, 1.5F) << c.spin;
    EXPECT_NEAR(Tilt(hoop, 2), 0.0F, 0.5F);
  }
}

TEST_F(JointTest, SpringyTiltReturnsToRestAndLimitChangesApplyAtOnce) {
  GameObject& hoop = Hoop({.xMotion = JointMotion::Locked,
                           .yMotion = JointMotion::Locked,
                           .zMotion = JointMotion::Locked,
                           .angularXMotion = JointMotion::Locked,
                           .angularYMotion = JointMotion::Locked,
                           .angularZMotion = JointMotion::Limited,
                           .angularZLimit = {.limit = 25.0F},
                           .angularYZDrive = {.stiffness = 40.0F, .damping = 0.5F}});
  Step();
  // A single twist about z, the one axis left to tilt; from here on the drive alone has to bring
  // the hoop back.
  Body(hoop).AddTorque({0.0F, 0.0F, 0.3F}, ForceMode::Impulse);
  float peak = 0.0F;
  for (int i = 0; i < 30; ++i) {
    Step();
    // The swing turns round between the start and the end of the loop, so the largest tilt is
    // kept, not the last.
    peak = std::max(peak, Tilt(hoop, 2));
  }
  EXPECT_GT(peak, 2.0F);
  // One degree of slack over the limit of 25, since a limit may be overshot slightly within a
  // step.
  EXPECT_LE(peak, 26.0F);
  Step(300);
  EXPECT_NEAR(Tilt(hoop, 2), 0.0F, 0.5F);
  EXPECT_NEAR(Position(hoop).y, 3.0F, 1e-3F);

  auto& joint = *hoop.GetComponent<ConfigurableJoint>();
  // Changed while the hoop hangs at rest: it has to start falling with no push and no new joint.
  joint.SetMotion(JointAxis::Y, JointMotion::Free);
  Step(30);
  EXPECT_LT(Position(hoop).y, 2.5F);
}

TEST_F(JointTest, JointToAnotherBodyFollowsIt) {
  GameObject& base = Ball("Base", {0.0F, 0.0F, 0.0F}, 0.5F, {.isKinematic = true});
  GameObject& hoop = Hoop({.xMotion = JointMotion::Locked, .yMotion = JointMotion::Locked, .zMotion = JointMotion::Locked});
  // Set before the first step, with the hoop 3 units above the base. The joint keeps that offset,
  // so y must stay at 3 while x follows.
  hoop.GetComponent<ConfigurableJoint>()->SetConnectedBody(&Body(base));
  Step();
  for (int i = 0; i < 60; ++i) {
    // Sixty moves of 0.02 take the base 1.2 units along x, far more than the 0.05 allowed between
    // the two.
    base.transform().localPosition.x += 0.02F;
    Step();
  }
  EXPECT_NEAR(Position(hoop).x, Position(base).x, 0.05F);
  EXPECT_NEAR(Position(hoop).y, 3.0F, 0.05F);
  // Losing the connected body breaks the joint. It does not turn into a joint to the world, which
  // would hold the hoop at y = 3.
  world.Destroy(base);
  Step(30);
  EXPECT_FALSE(hoop.GetComponent<ConfigurableJoint>()->IsConnected());
  EXPECT_LT(Position(hoop).y, 2.5F);
}

TEST_F(PhysicsTest, ConstantForcePushesEveryStepWhileEnabled) {
  GameObject& ball = Ball("Ball", {0.0F, 0.0F, 0.0F}, 0.5F, {.mass = 2.0F, .useGravity = false});
  auto& wind = ball.AddComponent<ConstantForce>(glm::vec3(4.0F, 0.0F, 0.0F));
  Step(60);
  // A force of 4 on a mass of 2 accelerates by 2 a second, and 60 steps make up one second, so the
  // speed is 2.
  EXPECT_NEAR(Body(ball).velocity().x, 2.0F, 1e-3F);
  wind.SetEnabled(false);
  Step(30);
  // With gravity off and the force gone nothing changes the speed, so one more push would show as
  // a higher value.
  EXPECT_NEAR(Body(ball).velocity().x, 2.0F, 1e-3F);
}

}  // namespace
}  // namespace engine::test
