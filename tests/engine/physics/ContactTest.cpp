/*
 * Builds small scenes of balls, boxes and floors, steps the world a set number of times, then
 * compares final heights and the logs of ContactRecorder components. A recorder is attached before
 * the steps whose callbacks it has to log, and it adds failures of its own when callbacks come in
 * a broken order, so a test can fail with its own expectations met. One test replaces the recorder
 * with a handler that changes the scene from inside a callback, and the last one calls a recorder
 * directly to prove its checks. Layer rules get a separate world per case, because they are state
 * of the physics world.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest-spi.h>

#include "PhysicsFixture.hpp"

namespace engine::test {
namespace {

TEST_F(PhysicsTest, TriggerReportsEnterOnceAndExitToBothSides) {
  GameObject& goal = Box("Goal", {0.0F, 0.0F, 0.0F}, {2.0F, 0.5F, 2.0F});
  goal.GetComponent<BoxCollider>()->isTrigger = true;
  auto& goalEvents = goal.AddComponent<ContactRecorder>();
  GameObject& ball = Ball("Ball", {0.0F, 3.0F, 0.0F}, 0.2F);
  auto& ballEvents = ball.AddComponent<ContactRecorder>();
  Step(90);
  // The box spans y from -0.25 to 0.25 and the ball's radius is 0.2, so overlap ends below y =
  // -0.45. Being under -1 proves a full pass, which the exit count relies on.
  ASSERT_LT(Position(ball).y, -1.0F) << "a trigger must not stop the ball";
  EXPECT_EQ(goalEvents.Count("triggerEnter"), 1);
  EXPECT_EQ(goalEvents.Count("triggerExit"), 1);
  EXPECT_EQ(ballEvents.Count("triggerEnter"), 1);
  // A trigger pair reports through the trigger callbacks alone; a collision enter here would mean
  // the solver also treated it as solid.
  EXPECT_EQ(goalEvents.Count("enter"), 0);
  // Calling front() on an empty vector is undefined, so the test stops here when nothing was
  // logged.
  ASSERT_FALSE(goalEvents.events.empty());
  EXPECT_EQ(goalEvents.events.front().other, "Ball");
  EXPECT_EQ(ballEvents.events.front().other, "Goal");
}

TEST_F(PhysicsTest, TriggerHearsKinematicBodiesButNotItsOwnBody) {
  GameObject& zone = Box("Zone", {0.0F, 0.0F, 0.0F}, {1.0F, 1.0F, 1.0F});
  zone.GetComponent<BoxCollider>()->isTrigger = true;
  auto& zoneEvents = zone.AddComponent<ContactRecorder>();
  GameObject& mover = Ball("Mover", {-3.0F, 0.0F, 0.0F}, 0.3F, {.isKinematic = true});
  // A trigger riding the mover must not hear the mover itself.
  GameObject& sensor = world.CreateObject("Sensor", &mover.transform());
  sensor.AddComponent<SphereCollider>(0.5F).isTrigger = true;
  auto& sensorEvents = sensor.AddComponent<ContactRecorder>();
  // The first step runs with the mover still clear of the zone, so the enter has to come from the
  // movement that follows.
  Step();
  for (int i = 0; i < 60; ++i) {
    // Sixty moves of 0.1 carry the mover from x = -3 to 3. It overlaps the zone only between -0.8
    // and 0.8 (half size 0.5 plus radius 0.3), hence one enter and one exit.
    mover.transform().localPosition.x += 0.1F;
    Step();
  }
  // The sensor, itself a trigger, sweeps through the zone too, so a count of one also says that it
  // adds no second enter.
  EXPECT_EQ(zoneEvents.Count("triggerEnter"), 1);
  EXPECT_EQ(zoneEvents.Count("triggerExit"), 1);
  for (const auto& event : sensorEvents.events) EXPECT_NE(event.other, "Mover");
}

// A falling rock: a kinematic body whose own collider is a trigger, moved by its transform under a
// parent, must notice a static floor it sinks into.
TEST_F(PhysicsTest, AKinematicTriggerMovedByItsTransformHearsAStaticFloor) {
  Floor();
  GameObject& spawn = world.CreateObject("Spawn");
  spawn.transform().localPosition = {1.0F, 4.0F, 0.0F};
  GameObject& rock = world.CreateObject("Rock");
  rock.AddComponent<RigidBody>(RigidBodySettings{.isKinematic = true, .useGravity = false});
  rock.AddComponent<SphereCollider>(0.4F).isTrigger = true;
  auto& events = rock.AddComponent<ContactRecorder>();
  Step();
  rock.transform().SetParent(&spawn.transform(), false);
  // The loop stops at the first enter. The cap of 240 moves, 7.2 units in total, turns a missing
  // enter into a failed assertion instead of an endless loop.
  for (int i = 0; i < 240 && events.Count("triggerEnter") == 0; ++i) {
    rock.transform().SetWorldPosition(rock.transform().WorldPosition() - glm::vec3(0.0F, 0.03F, 0.0F));
    Step();
  }
  ASSERT_EQ(events.Count("triggerEnter"), 1) << "the rock is at " << Position(rock).y;
  EXPECT_EQ(events.events.front().other, "Floor");
}

TEST_F(PhysicsTest, ContactEnterCarriesAnImpulseThatGrowsWithSpeed) {
  Floor();
  // Carries the upward impulse from one drop to the next. Starting at zero, it also makes the
  // first drop prove that the ball is pushed up.
  float previous = 0.0F;
  // The fastest drop is swept by continuous collision and first meets the floor predictively.
  for (const float height : {0.6F, 2.0F, 6.0F, 20.0F}) {
    GameObject& ball = Ball("Ball", {0.0F, height, 0.0F}, 0.5F, {.continuousCollision = height > 10.0F});
    auto& events = ball.AddComponent<ContactRecorder>();
    // The steps must leave even the drop from 20 time to land. Exactly one enter then also means
    // that the ball did not bounce off and touch again.
    Step(150);
    ASSERT_EQ(events.Count("enter"), 1) << height;
    const ContactRecorder::Event& hit = events.events.front();
    EXPECT_EQ(hit.other, "Floor");
    ASSERT_FALSE(hit.contacts.empty());
    EXPECT_GT(hit.impulse.y, previous) << "dropped from " << height;
    EXPECT_NEAR(hit.impulse.x, 0.0F, 1e-3F);
    EXPECT_GT(hit.contacts.front().normal.y, 0.9F) << "normals point towards the receiving side";
    // The value is copied before the ball is destroyed, because hit refers into the log of a
    // recorder that belongs to that ball.
    previous = hit.impulse.y;
    // The drops share one floor and one x and z, so a ball left behind would be hit by the next
    // one in place of the floor.
    world.Destroy(ball);
  }
  // Runs the physics once more after the last ball was destroyed while in contact with the floor.
  Step();
}

TEST_F(PhysicsTest, BothSidesHearContactsAndExitWhenTheyPart) {
  GameObject& floor = Floor();
  auto& floorEvents = floor.AddComponent<ContactRecorder>();
  GameObject& ball = Ball("Ball", {0.0F, 1.0F, 0.0F});
  auto& ballEvents = ball.AddComponent<ContactRecorder>();
  Step(60);
  EXPECT_EQ(floorEvents.Count("enter"), 1);
  EXPECT_EQ(ballEvents.Count("enter"), 1);
  ASSERT_FALSE(floorEvents.events.empty());
  EXPECT_EQ(floorEvents.events.front().other, "Ball");
  // The impulse is given from the receiver's side: up for the ball, down for the floor.
  EXPECT_LT(floorEvents.events.front().impulse.y, 0.0F) << "the floor is pushed the other way";
  Body(ball).AddImpulse({0.0F, 8.0F, 0.0F});
  // Ten steps let the kicked ball leave the floor but not fall back, so the enter count below must
  // still be one.
  Step(10);
  EXPECT_EQ(ballEvents.Count("exit"), 1);
  EXPECT_EQ(floorEvents.Count("exit"), 1);
  EXPECT_EQ(ballEvents.Count("enter"), 1) << "resting contact must not flicker";
}

// Which pairs of layers meet, and what collider lifecycle changes do to contacts mid-run.
TEST_F(PhysicsTest, LayerMatrixDecidesWhoCollides) {
  struct Case {
    int ballLayer;
    int floorLayer;
    bool collide;
  };
  // Only the pairs 3-0 and 5-5 are switched off below. The first is tried with the layers both
  // ways round to show that order does not matter, the second covers a layer against itself, and
  // 3-4 shows that layer 3 still meets others.
  const Case cases[] = {{0, 0, true}, {3, 0, false}, {0, 3, false}, {3, 4, true}, {5, 5, false}};
  for (const Case& c : cases) {
    // A fresh world keeps the bodies and layer rules of one case out of the next.
    World local;
    PhysicsWorld& localPhysics = PhysicsWorld::For(local);
    localPhysics.SetLayersCollide(3, 0, false);
    localPhysics.SetLayersCollide(5, 5, false);
    GameObject& floor = local.CreateObject("Floor");
    floor.layer = c.floorLayer;
    floor.transform().localPosition = {0.0F, -0.5F, 0.0F};
    floor.AddComponent<BoxCollider>(glm::vec3(20.0F, 1.0F, 20.0F));
    GameObject& ball = local.CreateObject("Ball");
    ball.layer = c.ballLayer;
    ball.transform().localPosition = {0.0F, 1.0F, 0.0F};
    ball.AddComponent<SphereCollider>();
    ball.AddComponent<RigidBody>();
    for (int i = 0; i < 60; ++i) local.Frame(local.time().fixedDeltaTime);
    // The slab's top is at y = 0, so a height above zero means the ball was held. Comparing with
    // the flag checks both outcomes: held when the layers meet, fallen through when they do not.
    EXPECT_EQ(ball.transform().WorldPosition().y > 0.0F, c.collide) << c.ballLayer << " on " << c.floorLayer;
    EXPECT_EQ(localPhysics.LayersCollide(c.ballLayer, c.floorLayer), c.collide);
  }
}

TEST_F(PhysicsTest, LayerRuleChangedMidRunAppliesToTouchingBodies) {
  GameObject& floor = Floor();
  floor.layer = 2;
  GameObject& ball = Ball("Ball", {0.0F, 1.0F, 0.0F});
  Step(60);
  // The ball must already lie on the floor, at its radius of 0.5, or the rule change would only
  // affect a future contact.
  ASSERT_NEAR(Position(ball).y, 0.5F, 0.05F);
  // The ball keeps its default layer, the 0 of this rule. Nothing else touches or wakes the ball,
  // so the change itself has to release a body at rest.
  physics.SetLayersCollide(0, 2, false);
  Step(30);
  EXPECT_LT(Position(ball).y, 0.0F);
}

TEST_F(PhysicsTest, ColliderAddedDisabledAndDestroyedMidRun) {
  GameObject& ball = Ball("Ball", {0.0F, 5.0F, 0.0F});
  auto& events = ball.AddComponent<ContactRecorder>();
  Step(10);
  // The floor appears while the ball is in flight, ten steps into a fall from y = 5 and still far
  // above it.
  GameObject& floor = Floor();
  Step(120);
  ASSERT_NEAR(Position(ball).y, 0.5F, 0.05F) << "a collider added mid-run stops the ball";
  ASSERT_EQ(events.Count("enter"), 1);

  floor.GetComponent<BoxCollider>()->SetEnabled(false);
  Step(10);
  EXPECT_LT(Position(ball).y, 0.4F) << "a disabled collider lets it through";
  // The recorder forgets the dropped contact in its next fixed step. Without those steps the
  // second landing would be reported as an enter of a pair that already touches.
  EXPECT_EQ(events.Count("exit"), 0) << "a disabled collider leaves without an exit";

  // The ball is sinking through the floor by now. Its fall is stopped and it is lifted clear
  // before the next step, so the second enter comes from a real landing.
  Body(ball).SetVelocity(glm::vec3(0.0F));
  ball.transform().localPosition = {0.0F, 2.0F, 0.0F};
  floor.GetComponent<BoxCollider>()->SetEnabled(true);
  Step(90);
  EXPECT_NEAR(Position(ball).y, 0.5F, 0.05F) << "re-enabled, it stops the ball again";
  EXPECT_EQ(events.Count("enter"), 2);

  world.Destroy(floor);
  Step(30);
  EXPECT_LT(Position(ball).y, 0.0F) << "a destroyed collider lets it through";
  EXPECT_EQ(events.Count("exit"), 0);
}

TEST_F(PhysicsTest, BodyAddedToAStaticColliderMidRunTakesItAndDisabledGivesItBack) {
  GameObject& crate = Box("Crate", {0.0F, 3.0F, 0.0F}, glm::vec3(1.0F));
  Step(10);
  // Exact equality is meant: a collider without a body must not drift at all.
  EXPECT_EQ(Position(crate).y, 3.0F);
  RigidBody& body = crate.AddComponent<RigidBody>();
  Step(10);
  EXPECT_LT(Position(crate).y, 3.0F);
  EXPECT_EQ(crate.GetComponent<BoxCollider>()->attachedRigidBody(), &body);
  body.SetEnabled(false);
  // Taken after the body is disabled and before any further step, so the slightest later movement
  // of the crate shows up as a difference.
  const glm::vec3 parked = Position(crate);
  GameObject& ball = Ball("Ball", parked + glm::vec3(0.0F, 2.0F, 0.0F), 0.25F);
  Step(60);
  EXPECT_EQ(Position(crate), parked) << "without its body the crate is static again";
  // The ball rests at half the crate's height plus its own radius above the crate's centre: 0.5 +
  // 0.25 = 0.75.
  EXPECT_NEAR(Position(ball).y, parked.y + 0.75F, 0.05F) << "and still solid";
}

// A handler may disable the other side, switch its own body and destroy its own object while the
// events of the same step are still being raised.
class Spoiler final : public Component {
 public:
  void OnCollisionEnter(const Collision& c) override {
    // This disables the collider of the other side, the floor in the test below, before the
    // floor's recorder has been told of the contact.
    c.collider->SetEnabled(false);
    gameObject().GetComponent<RigidBody>()->SetKinematic(true);
    // Destroying comes last, because the line before still reaches the body through this object.
    world().Destroy(gameObject());
  }
};

TEST_F(PhysicsTest, HandlersMayDisableDestroyAndSwitchBodies) {
  GameObject& ball = Ball("Ball", {0.0F, 1.0F, 0.0F});
  ball.AddComponent<Spoiler>();
  GameObject& floor = Floor();
  auto& floorEvents = floor.AddComponent<ContactRecorder>();
  // The gap under the ball is only 0.5, so the landing and many steps after it fit in; the world
  // has to keep running with the ball gone.
  Step(60);
  EXPECT_EQ(world.Find("Ball"), nullptr);
  EXPECT_FALSE(floor.GetComponent<BoxCollider>()->enabled());
  EXPECT_TRUE(floorEvents.events.empty()) << "the floor was disabled before its turn came";
}

TEST_F(PhysicsTest, CompoundBodyReportsTheChildColliderThatTouched) {
  Floor();
  GameObject& body = world.CreateObject("Dumbbell");
  body.transform().localPosition = {0.0F, 2.0F, 0.0F};
  body.AddComponent<RigidBody>();
  auto& events = body.AddComponent<ContactRecorder>();
  GameObject& low = world.CreateObject("Low", &body.transform());
  low.transform().localPosition = {0.0F, -1.0F, 0.0F};
  low.AddComponent<SphereCollider>(0.3F);
  GameObject& high = world.CreateObject("High", &body.transform());
  high.transform().localPosition = {0.0F, 1.0F, 0.0F};
  high.AddComponent<SphereCollider>(0.3F);
  auto& lowEvents = low.AddComponent<ContactRecorder>();
  auto& highEvents = high.AddComponent<ContactRecorder>();
  // Low starts with its underside 0.7 above the floor. The steps cover its landing but end before
  // the dumbbell could topple and bring High down.
  Step(45);
  EXPECT_EQ(lowEvents.Count("enter"), 1);
  EXPECT_EQ(highEvents.Count("enter"), 0);
  EXPECT_EQ(events.Count("enter"), 1) << "the body's object hears its children's contacts";
  // Standing on Low, the body's centre is at about 1.3 (offset 1 plus radius 0.3). Lying on its
  // side it would be near 0.3.
  EXPECT_GT(Position(body).y, 1.0F);
  EXPECT_EQ(low.GetComponent<SphereCollider>()->attachedRigidBody(), &Body(body));
}

// The recorder's own checks, fed by hand: every broken order of callbacks fails the test with its
// reason, and sound orders (a collider dropped without an exit among them) pass.
TEST_F(PhysicsTest, ContactRecorderFailsOnEveryBrokenCallbackOrder) {
  enum class Call { EnterLow, EnterHigh, ExitLow, ExitHigh, Step, DisableLow };
  struct Case {
    const char* name;
    std::vector<Call> calls;
    const char* failure;  // empty when the order is sound
  };
  // Step clears the recorder's memory of the current step and drops touches of disabled colliders.
  // So the third case may enter again after DisableLow and Step, while the fifth, with Step alone,
  // may not. Each broken order violates exactly one rule, which the count of one failure below
  // depends on.
  const std::vector<Case> cases = {
      {"enter, a step, exit", {Call::EnterLow, Call::Step, Call::ExitLow}, ""},
      {"both pairs in id order", {Call::EnterLow, Call::EnterHigh, Call::Step, Call::ExitLow, Call::ExitHigh}, ""},
      {"dropped, then entered again", {Call::EnterLow, Call::DisableLow, Call::Step, Call::EnterLow}, ""},
      {"exit without enter", {Call::ExitLow}, "without an enter"},
      {"double enter", {Call::EnterLow, Call::Step, Call::EnterLow}, "already touches"},
      {"exit after an enter in one step", {Call::EnterLow, Call::Step, Call::EnterHigh, Call::ExitLow}, "exits come first"},
      {"enters out of id order", {Call::EnterHigh, Call::EnterLow}, "higher collider ids"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The three boxes are static and ten units or more apart, so the physics raises no contacts of
    // its own and the recorder hears only the calls made here.
    GameObject& self = Box("Self", {0.0F, 50.0F, 0.0F}, glm::vec3(1.0F));
    auto& recorder = self.AddComponent<ContactRecorder>();
    // Low is created before High, and the last case needs it to have the lower collider id;
    // swapping the two lines would make that order sound.
    GameObject& low = Box("Low", {10.0F, 50.0F, 0.0F}, glm::vec3(1.0F));
    GameObject& high = Box("High", {-10.0F, 50.0F, 0.0F}, glm::vec3(1.0F));
    Step();
    const auto collision = [&](GameObject& other) {
      // Filling in thisCollider matters: the recorder compares pair ids only when it knows its own
      // collider.
      return Collision{.gameObject = &other, .collider = other.GetComponent<BoxCollider>(), .thisCollider = self.GetComponent<BoxCollider>()};
    };
    ::testing::TestPartResultArray failures;
    {
      // While this object lives, failures go into the array and do not fail the test. The inner
      // block ends its life before the expectations below, which must report for real.
      const ::testing::ScopedFakeTestPartResultReporter intercept(::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
      for (const Call call : c.calls) {
        switch (call) {
          case Call::EnterLow: recorder.OnCollisionEnter(collision(low)); break;
          case Call::EnterHigh: recorder.OnCollisionEnter(collision(high)); break;
          case Call::ExitLow: recorder.OnCollisionExit(collision(low)); break;
          case Call::ExitHigh: recorder.OnCollisionExit(collision(high)); break;
          case Call::Step: Step(); break;
          case Call::DisableLow: low.GetComponent<BoxCollider>()->SetEnabled(false); break;
        }
      }
    }
    const std::string expected = c.failure;
    if (expected.empty()) {
      EXPECT_EQ(failures.size(), 0) << (failures.size() > 0 ? failures.GetTestPartResult(0).message() : "");
    } else {
      // Exactly one failure is required, and the assertion also keeps index 0 valid for the next
      // line.
      ASSERT_EQ(failures.size(), 1);
      EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find(expected), std::string::npos) << failures.GetTestPartResult(0).message();
    }
    // New objects for each case give the next recorder an empty memory and keep one Low and one
    // High in the world.
    world.Destroy(self);
    world.Destroy(low);
    world.Destroy(high);
    Step();
  }
}

}  // namespace
}  // namespace engine::test
