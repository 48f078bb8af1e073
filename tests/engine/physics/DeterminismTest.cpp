/*
 * Checks that the physics gives the same result down to the last bit, both when a whole run is
 * repeated and when a used world is restarted beside a fresh one. Each run builds its scene from
 * fixed numbers, kicks the ball on a fixed schedule of frames and records poses, which are then
 * compared byte by byte. The build order, the kicks and the frame length are the inputs, so they
 * have to be the same on both sides of a comparison. Closing checks on the contact counts make
 * sure the ball really hit something.
 */
#include <cstring>
#include <tuple>
#include <vector>

#include "PhysicsFixture.hpp"
#include "engine/physics/ConfigurableJoint.hpp"
#include "engine/physics/ConstantForce.hpp"

namespace engine::test {
namespace {

// State after one frame. The contacts are a running total, so an extra or missing event shows from
// the frame it happened in.
struct Sample {
  glm::vec3 ball;
  glm::quat hoopRotation;
  int contacts;
};

// A ball kicked around a walled box with a springy hoop on a joint and a wind; every pose recorded.
std::vector<Sample> RunKickedBall() {
  World world;
  // Walls get a collider and no RigidBody. The floor's top lies at -0.5 + 0.5 = 0 and the side
  // walls' inner faces at -4 and 4, which leaves the ball a space 8 wide.
  auto wall = [&world](const char* name, glm::vec3 position, glm::vec3 size) {
    GameObject& object = world.CreateObject(name);
    object.transform().localPosition = position;
    object.AddComponent<BoxCollider>(size).material.bounciness = 0.6F;
  };
  wall("Floor", {0.0F, -0.5F, 0.0F}, {10.0F, 1.0F, 4.0F});
  wall("Left", {-4.5F, 4.0F, 0.0F}, {1.0F, 10.0F, 4.0F});
  wall("Right", {4.5F, 4.0F, 0.0F}, {1.0F, 10.0F, 4.0F});
  GameObject& hoop = world.CreateObject("Hoop");
  hoop.transform().localPosition = {1.0F, 4.0F, 0.0F};
  hoop.AddComponent<BoxCollider>(glm::vec3(1.5F, 0.1F, 1.0F));
  hoop.AddComponent<RigidBody>();
  // Leaves the hoop two freedoms, moving along y and turning about z, each with a limit and a
  // drive. The ball's hits can then set it swinging, which brings the joint into the comparison.
  hoop.AddComponent<ConfigurableJoint>(JointSettings{.xMotion = JointMotion::Locked,
                                                    .yMotion = JointMotion::Limited,
                                                    .zMotion = JointMotion::Locked,
                                                    .angularXMotion = JointMotion::Locked,
                                                    .angularYMotion = JointMotion::Locked,
                                                    .angularZMotion = JointMotion::Limited,
                                                    .linearLimit = {.limit = 0.1F},
                                                    .angularZLimit = {.limit = 20.0F},
                                                    .yDrive = {.stiffness = 200.0F, .damping = 2.0F},
                                                    .angularYZDrive = {.stiffness = 30.0F, .damping = 1.0F}});
  GameObject& ball = world.CreateObject("Ball");
  ball.transform().localPosition = {-2.0F, 1.0F, 0.0F};
  ball.AddComponent<SphereCollider>(0.3F).material.bounciness = 0.7F;
  RigidBody& body = ball.AddComponent<RigidBody>();
  body.KeepInPlaneZ();
  ball.AddComponent<ConstantForce>(glm::vec3(0.3F, 0.0F, 0.0F));
  auto& events = ball.AddComponent<ContactRecorder>();
  std::vector<Sample> samples;
  for (int i = 0; i < 600; ++i) {
    // Twelve kicks in 600 frames: to the right at 0, 100, 200 and so on, to the left at 50, 150,
    // 250 and so on.
    if (i % 50 == 0) body.AddImpulse({i % 100 == 0 ? 2.0F : -2.5F, 6.0F, 0.0F});
    // Each frame lasts one fixed step, so the result does not depend on the wall clock.
    world.Frame(world.time().fixedDeltaTime);
    samples.push_back({ball.transform().WorldPosition(), hoop.transform().WorldRotation(), static_cast<int>(events.events.size())});
  }
  return samples;
}

TEST(PhysicsDeterminism, TwoRunsGiveIdenticalPosesBitForBit) {
  const std::vector<Sample> first = RunKickedBall();
  const std::vector<Sample> second = RunKickedBall();
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) {
    // Compares bytes because == would take 0.0 and -0.0 as equal. The fields are compared one at a
    // time, which also tells which of them drifted first.
    ASSERT_EQ(std::memcmp(&first[i].ball, &second[i].ball, sizeof(glm::vec3)), 0) << "step " << i;
    ASSERT_EQ(std::memcmp(&first[i].hoopRotation, &second[i].hoopRotation, sizeof(glm::quat)), 0) << "step " << i;
    ASSERT_EQ(first[i].contacts, second[i].contacts) << "step " << i;
    // An exact comparison: the ball is kept in the plane z = 0 and may not drift from it at all.
    ASSERT_EQ(first[i].ball.z, 0.0F);
  }
  // Two runs in which nothing moved would also be identical, so this keeps the test from passing
  // on an idle scene.
  EXPECT_GT(first.back().contacts, 4) << "the run should bounce the ball around";
}

// Counts the ball's contacts begun and ended. A fresh world put in a lived one's poses never saw its
// resting contacts begin, so only the counts after the restart are compared.
class ContactCounter : public Component {
 public:
  int enters = 0;
  int exits = 0;

 protected:
  void OnCollisionEnter(const Collision&) override { ++enters; }
  void OnCollisionExit(const Collision&) override { ++exits; }
};

// The two pointers stay null until BuildCourt fills them, and they point into this court's own
// world.
struct Court {
  World world;
  RigidBody* ball = nullptr;
  ContactCounter* events = nullptr;
};

// A ball in a walled box, built the same in every world.
void BuildCourt(Court& court) {
  for (const auto& [name, position, size] : {std::tuple{"Floor", glm::vec3(0.0F, -0.5F, 0.0F), glm::vec3(10.0F, 1.0F, 4.0F)},
                                             std::tuple{"Left", glm::vec3(-4.5F, 4.0F, 0.0F), glm::vec3(1.0F, 10.0F, 4.0F)},
                                             std::tuple{"Right", glm::vec3(4.5F, 4.0F, 0.0F), glm::vec3(1.0F, 10.0F, 4.0F)}}) {
    GameObject& wall = court.world.CreateObject(name);
    wall.transform().localPosition = position;
    wall.AddComponent<BoxCollider>(size).material.bounciness = 0.6F;
  }
  GameObject& ball = court.world.CreateObject("Ball");
  ball.transform().localPosition = {-2.0F, 1.0F, 0.0F};
  ball.AddComponent<SphereCollider>(0.3F).material.bounciness = 0.7F;
  court.ball = &ball.AddComponent<RigidBody>();
  court.ball->KeepInPlaneZ();
  court.events = &ball.AddComponent<ContactCounter>();
}

// The schedule counts from 0 in every call, so two courts given the same number of frames get the
// same kicks, whatever they did earlier.
std::vector<glm::vec3> Kick(Court& court, int frames) {
  std::vector<glm::vec3> poses;
  for (int i = 0; i < frames; ++i) {
    if (i % 40 == 0) court.ball->AddImpulse({i % 80 == 0 ? 1.5F : -2.0F, 4.0F, 0.0F});
    court.world.Frame(court.world.time().fixedDeltaTime);
    poses.push_back(court.ball->gameObject().transform().WorldPosition());
  }
  return poses;
}

// A simulation restarted from its bodies' poses goes on as a fresh world put in the same poses does,
// whatever the first went through before (contact caches, a resting ball's contacts, its rest clock).
TEST(PhysicsDeterminism, ARestartedSimulationGoesOnAsAFreshOneFromTheSamePoses) {
  Court lived;
  BuildCourt(lived);
  // Gives this world a past of kicks and bounces, and then of rest, that the fresh one lacks: 440
  // frames against a single one.
  Kick(lived, 200);
  for (int i = 0; i < 240; ++i) lived.world.Frame(lived.world.time().fixedDeltaTime);  // comes to rest on the floor
  const Transform& livedBall = lived.ball->gameObject().transform();

  Court fresh;
  BuildCourt(fresh);
  fresh.world.Frame(fresh.world.time().fixedDeltaTime);
  // Kinematic while it is put in place, then handed back to the simulation; the velocities come
  // last, once the body can move freely again.
  fresh.ball->SetKinematic(true);
  fresh.ball->gameObject().transform().SetWorldPosition(livedBall.WorldPosition());
  fresh.ball->gameObject().transform().SetWorldRotation(livedBall.WorldRotation());
  fresh.ball->SetKinematic(false);
  fresh.ball->SetVelocity(lived.ball->velocity());
  fresh.ball->SetAngularVelocity(lived.ball->angularVelocity());

  // Both worlds are restarted, so they go on from the same kind of start. The counters are cleared
  // afterwards, which drops the contacts of their different pasts.
  for (Court* court : {&lived, &fresh}) {
    PhysicsWorld::For(court->world).RestartSimulation();
    court->events->enters = court->events->exits = 0;
  }
  const std::vector<glm::vec3> a = Kick(lived, 300);
  const std::vector<glm::vec3> b = Kick(fresh, 300);
  for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(std::memcmp(&a[i], &b[i], sizeof(glm::vec3)), 0) << "step " << i;
  EXPECT_EQ(lived.events->enters, fresh.events->enters);
  EXPECT_EQ(lived.events->exits, fresh.events->exits);
  // Makes sure the ball met walls or floor after the restart; equal counts of zero would prove
  // nothing.
  EXPECT_GT(lived.events->enters, 2);
}

}  // namespace
}  // namespace engine::test
