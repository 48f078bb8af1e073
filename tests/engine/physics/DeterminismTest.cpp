/*
 * Runs one busy scene twice in separate worlds and requires both runs to agree bit for bit at
 * every step. RunKickedBall builds the scene, kicks the ball on a fixed schedule and returns one
 * Sample per step; the test then walks both lists side by side. The scene must draw on nothing
 * that differs between runs, such as a clock or an unseeded random number, or the comparison loses
 * its meaning.
 */
#include <cstring>

#include "PhysicsFixture.hpp"
#include "engine/physics/ConfigurableJoint.hpp"
#include "engine/physics/ConstantForce.hpp"

namespace engine::test {
namespace {

// The state after one step. contacts is the running total of logged callbacks, enters and exits
// alike, so it never falls within a run.
struct Sample {
  glm::vec3 ball;
  glm::quat hoopRotation;
  int contacts;
};

// A ball kicked around a walled box with a springy hoop on a joint and a wind; every pose recorded.
std::vector<Sample> RunKickedBall() {
  World world;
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
  // Holds the ball in the plane z = 0, which the test later checks with exact equality.
  body.KeepInPlaneZ();
  ball.AddComponent<ConstantForce>(glm::vec3(0.3F, 0.0F, 0.0F));
  auto& events = ball.AddComponent<ContactRecorder>();
  std::vector<Sample> samples;
  for (int i = 0; i < 600; ++i) {
    // Kicks come every 50 steps, 12 in all, with alternating sides: +2 at steps 0, 100, 200 and
    // -2.5 at 50, 150, 250.
    if (i % 50 == 0) body.AddImpulse({i % 100 == 0 ? 2.0F : -2.5F, 6.0F, 0.0F});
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
    // Comparing bytes is stricter than ==, which takes 0.0 and -0.0 as equal. Stopping at the
    // first mismatch names the step where the runs part.
    ASSERT_EQ(std::memcmp(&first[i].ball, &second[i].ball, sizeof(glm::vec3)), 0) << "step " << i;
    ASSERT_EQ(std::memcmp(&first[i].hoopRotation, &second[i].hoopRotation, sizeof(glm::quat)), 0) << "step " << i;
    ASSERT_EQ(first[i].contacts, second[i].contacts) << "step " << i;
    ASSERT_EQ(first[i].ball.z, 0.0F);
  }
  // Guards the scene itself: two runs in which little happens would agree without proving much.
  EXPECT_GT(first.back().contacts, 4) << "the run should bounce the ball around";
}

}  // namespace
}  // namespace engine::test
