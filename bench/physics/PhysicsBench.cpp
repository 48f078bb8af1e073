// Cost of the physics the game runs every fixed step: a ball bouncing in a walled box with a springy
// hoop on a joint, and the ring's downward ray.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/ConfigurableJoint.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/SphereCollider.hpp"

namespace {

using namespace engine;

// A walled scene that each benchmark builds anew before its timed loop, so construction stays out
// of the figures. The world must be declared before the physics reference, since members are
// initialised in declaration order and the reference is obtained from the world.
struct Stage {
  World world;
  PhysicsWorld& physics = PhysicsWorld::For(world);
  RigidBody* ball = nullptr;
  int steps = 0;

  // The walls are one unit thick and centred half a unit outside the play area, so their inner
  // faces leave a space from x -4 to 4 and y 0 to 12.
  Stage() {
    Wall("Floor", {0.0F, -0.5F, 0.0F}, {10.0F, 1.0F, 2.0F});
    Wall("Ceiling", {0.0F, 12.5F, 0.0F}, {10.0F, 1.0F, 2.0F});
    Wall("Left", {-4.5F, 6.0F, 0.0F}, {1.0F, 12.0F, 2.0F});
    Wall("Right", {4.5F, 6.0F, 0.0F}, {1.0F, 12.0F, 2.0F});
    GameObject& hoop = world.CreateObject("Hoop");
    hoop.transform().localPosition = {1.5F, 7.0F, 0.0F};
    hoop.AddComponent<RigidBody>();
    // With the hoop at x 1.5 the rim spheres sit at x 0.9 and 2.1. Less their radii, the gap is
    // 1.2 - 0.16 = 1.04, wide enough for the ball's 0.7 diameter.
    for (const float x : {-0.6F, 0.6F}) {
      GameObject& rim = world.CreateObject("Rim", &hoop.transform());
      rim.transform().localPosition = {x, 0.0F, 0.0F};
      rim.AddComponent<SphereCollider>(0.08F);
    }
    GameObject& goal = world.CreateObject("Goal", &hoop.transform());
    goal.transform().localPosition = {0.0F, -0.2F, 0.0F};
    goal.AddComponent<BoxCollider>(glm::vec3(0.8F, 0.1F, 0.8F)).isTrigger = true;
    // Leaves the hoop two limited motions, along y and about z, each with a spring drive. The
    // locked axes keep it in the plane the ball moves in.
    hoop.AddComponent<ConfigurableJoint>(JointSettings{.xMotion = JointMotion::Locked,
                                                      .yMotion = JointMotion::Limited,
                                                      .zMotion = JointMotion::Locked,
                                                      .angularXMotion = JointMotion::Locked,
                                                      .angularYMotion = JointMotion::Locked,
                                                      .angularZMotion = JointMotion::Limited,
                                                      .linearLimit = {.limit = 0.1F},
                                                      .angularZLimit = {.limit = 15.0F},
                                                      .yDrive = {.stiffness = 300.0F, .damping = 3.0F},
                                                      .angularYZDrive = {.stiffness = 30.0F, .damping = 1.0F}});
    GameObject& ballObject = world.CreateObject("Ball");
    ballObject.tag = "Ball";
    ballObject.transform().localPosition = {-2.0F, 2.0F, 0.0F};
    ballObject.AddComponent<SphereCollider>(0.35F).material.bounciness = 0.7F;
    ball = &ballObject.AddComponent<RigidBody>(RigidBodySettings{.continuousCollision = true});
    ball->KeepInPlaneZ();
    // Gives the first kick before timing starts and leaves the step count at 1, so the next kick
    // comes when the count reaches 60.
    Step();
  }

  void Wall(const char* name, glm::vec3 position, glm::vec3 size) {
    GameObject& wall = world.CreateObject(name);
    wall.transform().localPosition = position;
    wall.AddComponent<BoxCollider>(size).material.bounciness = 0.5F;
  }

  // One frame of one fixed step, with a tap's kick every second.
  void Step() {
    // The sideways push alternates: +2 at step 0, -2 at step 60, +2 again at step 120.
    if (steps % 60 == 0) ball->AddImpulse({steps % 120 == 0 ? 2.0F : -2.0F, 7.0F, 0.0F});
    world.Frame(world.time().fixedDeltaTime);
    ++steps;
  }
};

void BM_FrameWithOneFixedStep(benchmark::State& state) {
  Stage stage;
  for (auto _ : state) stage.Step();
  // Shows the ball is still in play, so the figure is not that of an empty scene.
  const glm::vec3 ball = stage.ball->transform().WorldPosition();
  state.SetLabel("ball in a box, jointed hoop; ball ended at (" + std::to_string(ball.x) + ", " + std::to_string(ball.y) + ", " +
                 std::to_string(ball.z) + ")");
}
BENCHMARK(BM_FrameWithOneFixedStep)->Unit(benchmark::kMicrosecond);

// Calls the physics step directly instead of running a world frame, so comparing it with the frame
// benchmark shows what the rest of the frame adds.
void BM_PhysicsFixedStep(benchmark::State& state) {
  Stage stage;
  for (auto _ : state) {
    if (stage.steps++ % 60 == 0) stage.ball->AddImpulse({1.0F, 7.0F, 0.0F});
    stage.physics.OnFixedStep(stage.world.time().fixedDeltaTime);
  }
}
BENCHMARK(BM_PhysicsFixedStep)->Unit(benchmark::kMicrosecond);

// The ray starts two units above the hoop's centre and reaches down to y 6, past the hoop at about
// 7. Nothing steps the world inside the loop, so the scene stays the same for each cast.
void BM_RingRaycast(benchmark::State& state) {
  Stage stage;
  for (auto _ : state) {
    benchmark::DoNotOptimize(stage.physics.Raycast({1.5F, 9.0F, 0.0F}, {0.0F, -1.0F, 0.0F}, 3.0F));
  }
}
BENCHMARK(BM_RingRaycast)->Unit(benchmark::kMicrosecond);

}  // namespace
