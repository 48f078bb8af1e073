/*
 * Moves rigid bodies through fixed physics steps and compares their velocity, position and
 * rotation with values that can be worked out by hand. Several tests place objects through the
 * fixture and advance them with Step. The force and rebound tests build a new World for each case
 * instead and advance it one fixed interval per frame, so no motion or setting carries over
 * between cases. The expected numbers rest on 60 steps per second, so 30 steps are half a second.
 */
#include <cmath>

#include "PhysicsFixture.hpp"

namespace engine::test {
namespace {

TEST_F(PhysicsTest, FallsUnderGravityAndStopsOnTheFloor) {
  Floor();
  GameObject& ball = Ball("Ball", {0.0F, 3.0F, 0.0F});
  Step(120);
  EXPECT_NEAR(Position(ball).y, 0.5F, 0.05F);
  // Height alone could match while the ball is passing through, so the speed shows that it has
  // come to rest.
  EXPECT_NEAR(glm::length(Body(ball).velocity()), 0.0F, 0.05F);
}

TEST_F(PhysicsTest, GravityCanBeChangedRestoredAndSwitchedOffPerBody) {
  GameObject& falling = Ball("Falling", {0.0F, 0.0F, 0.0F});
  GameObject& floating = Ball("Floating", {5.0F, 0.0F, 0.0F});
  Step();
  Body(floating).SetUseGravity(false);
  physics.SetGravity({0.0F, -20.0F, 0.0F});
  EXPECT_EQ(physics.gravity(), glm::vec3(0.0F, -20.0F, 0.0F));
  const float before = Body(falling).velocity().y;
  // One step under gravity has already given this body some speed. The later comparison therefore
  // shows that a body without gravity keeps its velocity rather than having it cleared.
  const glm::vec3 floatingBefore = Body(floating).velocity();
  Step(30);
  // 30 steps are 0.5 s, and 0.5 s at -20 gives a change of -10. The difference is taken from the
  // speed before, so the earlier step does not count.
  EXPECT_NEAR(Body(falling).velocity().y - before, -10.0F, 0.01F);
  EXPECT_EQ(Body(floating).velocity(), floatingBefore);
  physics.SetGravity({0.0F, -9.81F, 0.0F});
  Body(floating).SetUseGravity(true);
  Step(60);
  // 60 steps are one second, so the change equals the restored gravity itself. This also shows
  // that the body reacts again once its own switch is turned back on.
  EXPECT_NEAR(Body(floating).velocity().y - floatingBefore.y, -9.81F, 0.01F);
}

TEST_F(PhysicsTest, KinematicSwitchEitherWayZeroesVelocityAndSpin) {
  GameObject& ball = Ball("Ball", {0.0F, 5.0F, 0.0F});
  Step();
  RigidBody& body = Body(ball);
  body.SetVelocity({3.0F, 4.0F, 0.0F});
  body.SetAngularVelocity({0.0F, 0.0F, 7.0F});
  body.SetKinematic(true);
  EXPECT_EQ(body.velocity(), glm::vec3(0.0F));
  EXPECT_EQ(body.angularVelocity(), glm::vec3(0.0F));
  // The position is taken after the switch, so the ten steps that follow must leave it exactly
  // unchanged, with gravity still acting in the world.
  const glm::vec3 held = Position(ball);
  Step(10);
  EXPECT_EQ(Position(ball), held);
  body.SetKinematic(false);
  // Switching back must not bring back the velocity and spin set earlier. The body starts from
  // rest, and the next step lets gravity pull it below the held height.
  EXPECT_EQ(body.velocity(), glm::vec3(0.0F));
  EXPECT_EQ(body.angularVelocity(), glm::vec3(0.0F));
  Step();
  EXPECT_LT(Position(ball).y, held.y);
}

TEST_F(PhysicsTest, ForceActsForOneStepAndImpulseAtOnce) {
  struct Case {
    ForceMode mode;
    float expectedSpeed;  // after one step, for 6 N or N s on 2 kg
  };
  // A force is spread over time: 6 N on 2 kg for 1/60 s adds 0.05 m/s. An impulse ignores the step
  // length: 6 N s on 2 kg adds 3 m/s.
  const Case cases[] = {{ForceMode::Force, 6.0F / 2.0F / 60.0F}, {ForceMode::Impulse, 3.0F}};
  for (const Case& c : cases) {
    World local;
    GameObject& object = local.CreateObject("Body");
    object.AddComponent<SphereCollider>();
    // Gravity is off so that the x velocity comes from the push alone, and the mass of 2 keeps a
    // missing division by mass visible.
    RigidBody& body = object.AddComponent<RigidBody>(RigidBodySettings{.mass = 2.0F, .useGravity = false, .angularDamping = 0.0F});
    body.AddForce({6.0F, 0.0F, 0.0F}, c.mode);
    local.Frame(local.time().fixedDeltaTime);
    EXPECT_NEAR(body.velocity().x, c.expectedSpeed, 1e-4F);
    local.Frame(local.time().fixedDeltaTime);
    EXPECT_NEAR(body.velocity().x, c.expectedSpeed, 1e-4F) << "a force added once must not act again";
  }
}

TEST_F(PhysicsTest, TorqueSpinsAndAngularDragSlows) {
  GameObject& ball = Ball("Ball", {0.0F, 0.0F, 0.0F}, 0.5F, {.useGravity = false, .angularDamping = 0.0F});
  RigidBody& body = Body(ball);
  body.AddTorque({0.0F, 0.0F, 1.0F}, ForceMode::Impulse);
  // Read before any step runs, because an impulse must change the spin at once.
  const float spin = body.angularVelocity().z;
  EXPECT_GT(spin, 0.0F);
  Step(30);
  EXPECT_NEAR(body.angularVelocity().z, spin, 1e-4F);
  body.SetDamping(0.5F, 0.5F);
  Step(30);
  // Half a second at a damping of 0.5 leaves about 78 percent of the spin, well under the 90
  // percent allowed here.
  EXPECT_LT(body.angularVelocity().z, spin * 0.9F);
}

TEST_F(PhysicsTest, LinearDragSlowsAndMassScalesImpulses) {
  GameObject& ball = Ball("Ball", {0.0F, 0.0F, 0.0F}, 0.5F, {.mass = 4.0F, .useGravity = false, .linearDamping = 0.0F});
  RigidBody& body = Body(ball);
  body.AddImpulse({8.0F, 0.0F, 0.0F});
  EXPECT_NEAR(body.velocity().x, 2.0F, 1e-5F);
  body.SetMass(1.0F);
  body.AddImpulse({1.0F, 0.0F, 0.0F});
  // Changing the mass keeps the velocity and not the momentum: 8 / 4 gives 2, then 1 / 1 adds 1,
  // which makes 3.
  EXPECT_NEAR(body.velocity().x, 3.0F, 1e-5F);
  body.SetDamping(0.5F, 0.05F);
  Step(60);
  // One second at a damping of 0.5 takes 3 to about 1.8. The lower bound catches damping that is
  // far too strong.
  EXPECT_LT(body.velocity().x, 2.0F);
  EXPECT_GT(body.velocity().x, 0.5F);
}

TEST_F(PhysicsTest, BallKeptInPlaneStaysAtZZeroThroughBounces) {
  Floor();
  Box("Wall", {3.0F, 2.0F, 0.0F}, {1.0F, 6.0F, 4.0F});
  // A tilted slab gives every contact a sideways push along z.
  GameObject& ramp = Box("Ramp", {-2.0F, 0.5F, 0.0F}, {3.0F, 0.2F, 3.0F});
  ramp.transform().localRotation = glm::angleAxis(0.4F, glm::normalize(glm::vec3(1.0F, 0.0F, 1.0F)));
  GameObject& ball = Ball("Ball", {-2.0F, 4.0F, 0.0F});
  ball.GetComponent<SphereCollider>()->material.bounciness = 0.8F;
  Body(ball).KeepInPlaneZ();
  // The z part of this velocity, and of the impulse repeated every 60 steps, tries to push the
  // ball out of its plane.
  Body(ball).SetVelocity({4.0F, 0.0F, 3.0F});
  for (int i = 0; i < 300; ++i) {
    if (i % 60 == 0) Body(ball).AddImpulse({2.0F, 5.0F, 4.0F});
    Step();
    // The comparison is exact because even a tiny drift per step would add up. The assertion stops
    // at the first step that leaves the plane.
    ASSERT_EQ(Position(ball).z, 0.0F) << "step " << i;
  }
  const glm::quat rotation = ball.transform().WorldRotation();
  // With x and y at zero the quaternion describes a turn about z only, so the sideways contacts
  // have not tipped the ball either.
  EXPECT_NEAR(rotation.x, 0.0F, 1e-6F);
  EXPECT_NEAR(rotation.y, 0.0F, 1e-6F);
}

// The rebound keeps the share bounciness squared of the drop height, also for a fast body swept by
// continuous collision, which meets the floor through a predictive contact.
TEST_F(PhysicsTest, BouncinessDecidesTheRebound) {
  struct Case {
    float bounciness;
    bool continuous;
    float height;
  };
  const Case cases[] = {{0.0F, false, 3.0F}, {0.5F, false, 3.0F}, {0.8F, false, 20.0F},
                        {0.0F, true, 20.0F}, {0.5F, true, 20.0F}, {0.8F, true, 20.0F}};
  constexpr float kRadius = 0.3F;
  for (const Case& c : cases) {
    World local;
    GameObject& floor = local.CreateObject("Floor");
    // The slab is 0.1 thick, so its centre at -0.05 puts the top face at y = 0 and a resting
    // ball's centre at its radius.
    floor.transform().localPosition = {0.0F, -0.05F, 0.0F};
    // Floor and ball get the same bounciness, so the expected value does not depend on which of
    // the two decides.
    floor.AddComponent<BoxCollider>(glm::vec3(20.0F, 0.1F, 20.0F)).material.bounciness = c.bounciness;
    GameObject& ball = local.CreateObject("Ball");
    ball.transform().localPosition = {0.0F, c.height, 0.0F};
    ball.AddComponent<SphereCollider>(kRadius).material.bounciness = c.bounciness;
    auto& body = ball.AddComponent<RigidBody>(RigidBodySettings{.continuousCollision = c.continuous});
    float lowest = c.height;
    float rebound = 0.0F;
    bool rising = false;
    for (int i = 0; i < 400; ++i) {
      local.Frame(local.time().fixedDeltaTime);
      const float y = ball.transform().WorldPosition().y;
      // This latches at the first real upward motion and stays set. Until then the loop tracks the
      // lowest point, afterwards the highest. The 0.5 threshold keeps small upward corrections at
      // contact from counting as a bounce.
      rising = rising || body.velocity().y > 0.5F;
      if (rising) {
        rebound = std::max(rebound, y);
      } else {
        lowest = std::min(lowest, y);
      }
    }
    EXPECT_GT(lowest, 0.0F) << "the ball must not sink through the floor";
    // Heights are measured from the resting centre. For a drop from 20 with bounciness 0.8, the
    // fall is 19.7 and the expected rise 0.64 * 19.7, about 12.6. A ball that never rises counts
    // as a share of zero.
    const float share = rising ? (rebound - kRadius) / (c.height - kRadius) : 0.0F;
    EXPECT_NEAR(share, c.bounciness * c.bounciness, 0.06F) << c.bounciness << (c.continuous ? " continuous" : "");
  }
}

}  // namespace
}  // namespace engine::test
