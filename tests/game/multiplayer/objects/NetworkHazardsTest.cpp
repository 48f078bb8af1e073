// The networked hazards between two phones: the host rolls and times them, both phones run and end
// them; an asteroid that touches a ball burns it on both phones; the backboard's own hazard comes
// online; on a slow, lossy link the phones still agree; late or stray messages are dropped, never a crash.
#include <algorithm>
#include <array>
#include <vector>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "NetworkMatchFixture.hpp"
#include "engine/physics/ConstantForce.hpp"
#include "engine/physics/RigidBody.hpp"
#include "game/multiplayer/objects/Asteroid_Network.hpp"
#include "netcode/manager/NetworkObject.hpp"
#include "netcode/manager/NetworkTransform.hpp"

namespace game::test {
namespace {

bool LogHas(const std::string& text) {
  for (const auto& line : engine::log::Recent()) {
    if (line.find(text) != std::string::npos) return true;
  }
  return false;
}

float WindOn(const Phone& phone) {
  const BallController_Network* ball = phone.OwnBall();
  const auto* force = ball != nullptr ? ball->gameObject().GetComponent<engine::ConstantForce>() : nullptr;
  return force != nullptr ? force->force.x : 0.0F;
}

BallController_Network& BallOf(const Phone& phone, bool hostsBall) {
  const BallManager_Network& balls = phone.Balls();
  engine::GameObject* ball = phone.world->Resolve(hostsBall ? balls.hostPlayerBall : balls.clientPlayerBall);
  EXPECT_NE(ball, nullptr);
  return *ball->GetComponent<BallController_Network>();
}

class NetworkHazards : public NetworkMatchFixture {};

TEST_F(NetworkHazards, AHazardRolledByTheHostAfterAGoalRunsOnBothPhonesAndEndsOnBoth) {
  Connect();
  HazardManager_Network& hostHazards = host_.Hazards();
  HazardManager_Network& clientHazards = client_.Hazards();
  hostHazards.hazardDeactiveDuration = HazardManager_Network::kHazardWaitSeconds;
  // The client's goals ask the host until one of its rolls starts a hazard.
  for (int goal = 0; goal < 60 && !hostHazards.isHazardActive; ++goal) {
    ClientGoal();
    Step(3);
  }
  ASSERT_TRUE(hostHazards.isHazardActive) << "no roll of sixty started a hazard";
  const HazardTypes rolled = hostHazards.activeHazardType;
  ASSERT_TRUE(StepUntil([&] { return clientHazards.activeHazardType == rolled; }, 1.0));
  EXPECT_FALSE(clientHazards.isHazardActive) << "only the host times a hazard";

  // A second goal while it runs rolls nothing.
  ClientGoal();
  Step(3);
  EXPECT_EQ(hostHazards.activeHazardType, rolled);
  EXPECT_LE(hostHazards.hazardActiveDuration, 1.0F);

  ASSERT_TRUE(StepUntil([&] { return !hostHazards.isHazardActive; }, 10.5));
  ASSERT_TRUE(StepUntil([&] { return clientHazards.activeHazardType == HazardTypes::None; }, 1.0));
  EXPECT_EQ(hostHazards.activeHazardType, HazardTypes::None);
  EXPECT_LT(hostHazards.hazardDeactiveDuration, 0.5F) << "the quiet time restarts";
  const std::string ended = rolled == HazardTypes::Gravity ? "Gravity Stable" : rolled == HazardTypes::Wind ? "Wind Stable" : "Asteroids Ceased";
  EXPECT_TRUE(host_.Cheered(ended));
  EXPECT_TRUE(client_.Cheered(ended));
}

TEST_F(NetworkHazards, EachHazardActsOnEachPhonesOwnBallAndAlternatesInStep) {
  Connect();
  const glm::vec3 normal = host_.Gravity();
  ASSERT_EQ(client_.Gravity(), normal) << "both phones set the same match gravity";
  const float hostGravityImpact = host_.OwnBall()->gravityImpact;
  const float clientGravityImpact = client_.OwnBall()->gravityImpact;

  struct Case {
    HazardTypes hazard;
    const char* starts;
    const char* ends;
  };
  // Gravity twice and wind twice: the first is low gravity and wind to +X, then they flip.
  const std::array<Case, 5> cases{{{HazardTypes::Gravity, "Low Gravity", "Gravity Stable"},
                                   {HazardTypes::Wind, "Wind!!", "Wind Stable"},
                                   {HazardTypes::Gravity, "Gravity Surge", "Gravity Stable"},
                                   {HazardTypes::Wind, "Wind!!", "Wind Stable"},
                                   {HazardTypes::Asteroid, "Asteroid Shower!!", "Asteroids Ceased"}}};
  int gravityRuns = 0;
  int windRuns = 0;
  for (const Case& c : cases) {
    StartOnHost(c.hazard);
    Seconds(0.5);
    for (const Phone* phone : {&host_, &client_}) {
      const char* who = phone == &host_ ? "host" : "client";
      EXPECT_EQ(phone->Hazards().activeHazardType, c.hazard) << who;
      EXPECT_TRUE(phone->Cheered(c.starts)) << who << " " << c.starts;
    }
    if (c.hazard == HazardTypes::Gravity) {
      const bool low = gravityRuns++ % 2 == 0;
      EXPECT_FLOAT_EQ(host_.Gravity().y, hostGravityImpact * (low ? -6.5F : 6.0F * -9.81F));
      EXPECT_FLOAT_EQ(client_.Gravity().y, clientGravityImpact * (low ? -6.5F : 6.0F * -9.81F));
    }
    if (c.hazard == HazardTypes::Wind) {
      const float sign = windRuns++ % 2 == 0 ? 1.0F : -1.0F;
      EXPECT_FLOAT_EQ(WindOn(host_), sign * host_.OwnBall()->windImpact);
      EXPECT_FLOAT_EQ(WindOn(client_), sign * client_.OwnBall()->windImpact);
    }
    EXPECT_EQ(host_.Asteroids().isLaunching, c.hazard == HazardTypes::Asteroid);
    EXPECT_FALSE(client_.Asteroids().isLaunching) << "only the host launches asteroids";

    Seconds(10.0);
    for (const Phone* phone : {&host_, &client_}) {
      const char* who = phone == &host_ ? "host" : "client";
      EXPECT_EQ(phone->Hazards().activeHazardType, HazardTypes::None) << who;
      EXPECT_TRUE(phone->Cheered(c.ends)) << who << " " << c.ends;
      EXPECT_EQ(phone->Gravity(), normal) << who << ": the gravity from before the hazard comes back";
      EXPECT_FLOAT_EQ(WindOn(*phone), 0.0F) << who;
    }
    EXPECT_FALSE(host_.Asteroids().isLaunching);
  }
}

TEST_F(NetworkHazards, AnAsteroidTouchingABallBurnsItOnBothPhonesThenGoesBackToRest) {
  Connect();
  // The client's ball moves aside, so only it lies under the asteroid.
  {
    BallController_Network& clientBall = BallOf(client_, false);
    clientBall.transform().SetWorldPosition(clientBall.transform().WorldPosition() + glm::vec3(1.8F, 0.0F, 0.0F));
  }
  Seconds(3.0);
  const glm::vec3 target = BallOf(host_, false).transform().WorldPosition();
  ASSERT_NEAR(target.x, BallOf(client_, false).transform().WorldPosition().x, 0.05F) << "the host sees the client's ball where it is";
  ASSERT_GT(std::abs(target.x - BallOf(host_, true).transform().WorldPosition().x), 1.5F) << "the balls lie apart";

  AsteroidManager_Network& pool = host_.Asteroids();
  ASSERT_FALSE(pool.asteroidPool.empty());
  auto* asteroid = host_.world->Resolve(pool.asteroidPool.front())->GetComponent<Asteroid_Network>();
  const glm::vec3 rest = asteroid->startPosition;
  const glm::quat upright(1.0F, 0.0F, 0.0F, 0.0F);
  netcode::NetworkTransform& sync = *asteroid->gameObject().GetComponent<netcode::NetworkTransform>();
  // A resting asteroid is hidden: put right on the ball, it burns nothing.
  {
    const engine::World::Scope scope(*host_.world);
    sync.Teleport(target, upright);
  }
  Seconds(0.5);
  EXPECT_FALSE(BallOf(client_, false).isBallBurning) << "a hidden asteroid touches nothing";
  {
    const engine::World::Scope scope(*host_.world);
    sync.Teleport(target + glm::vec3(0.0F, 2.0F, 0.0F), upright);
    asteroid->ActivateAsteroidClientRPC();
  }
  EXPECT_TRUE(asteroid->isAsteroidActive);
  const netcode::NetworkObjectId id = asteroid->gameObject().GetComponent<netcode::NetworkObject>()->Id();
  Asteroid_Network* copy = client_.net->SpawnedObject(id)->gameObject().GetComponent<Asteroid_Network>();
  ASSERT_TRUE(StepUntil([&] { return copy->IsShown(); }, 1.0)) << "the client shows the falling asteroid";
  EXPECT_FALSE(copy->isAsteroidActive) << "only the host keeps the asteroid's state";

  ASSERT_TRUE(StepUntil([&] { return BallOf(host_, false).isBallBurning && BallOf(client_, false).isBallBurning; }, 4.0))
      << "the client's ball burns on both phones";
  EXPECT_FALSE(BallOf(host_, true).isBallBurning);
  EXPECT_FALSE(BallOf(client_, true).isBallBurning);
  Step(10);
  EXPECT_FALSE(asteroid->IsShown());
  EXPECT_FALSE(copy->IsShown()) << "the asteroid explodes on both phones";

  ASSERT_TRUE(StepUntil([&] { return !asteroid->isAsteroidActive; }, 1.5));
  EXPECT_EQ(asteroid->transform().WorldPosition(), rest);
  ASSERT_TRUE(StepUntil([&] { return copy->transform().WorldPosition() == rest; }, 1.0)) << "back at rest on the client too";
}

// Every asteroid launched ends its fall on whatever it meets, the ground at the latest, and rests
// again: one that fell on unseen would stream its position to the friend for the rest of the match.
TEST_F(NetworkHazards, EveryLaunchedAsteroidMeetsTheGroundAtTheLatestAndRestsAgain) {
  Connect();
  AsteroidManager_Network& pool = host_.Asteroids();
  ASSERT_FALSE(pool.asteroidPool.empty());
  std::vector<Asteroid_Network*> launched;
  for (const engine::ObjectHandle handle : pool.asteroidPool) {
    auto* asteroid = host_.world->Resolve(handle)->GetComponent<Asteroid_Network>();
    const engine::World::Scope scope(*host_.world);
    asteroid->ActivateAsteroidClientRPC();
    launched.push_back(asteroid);
  }
  const auto allResting = [&] {
    return std::ranges::none_of(launched, [](const Asteroid_Network* a) { return a->isAsteroidActive; });
  };
  // The slowest fall from above the view to the ground, and the blast.
  EXPECT_TRUE(StepUntil(allResting, 20.0));
  for (const Asteroid_Network* asteroid : launched) {
    EXPECT_EQ(asteroid->transform().WorldPosition(), asteroid->startPosition) << "back at its spawn point";
  }
}

TEST_F(NetworkHazards, TheBackboardsOwnHazardComesOnline) {
  Connect();
  {
    const engine::World::Scope scope(*host_.world);
    host_.Find<HoopManager_Network>().SpawnHoopOnServer("Stormchaser");  // its own hazard is the wind
  }
  Step(5);
  HazardManager_Network& hazards = host_.Hazards();
  std::array<int, 4> started{};
  for (int roll = 0; roll < 240; ++roll) {
    hazards.hazardDeactiveDuration = HazardManager_Network::kHazardWaitSeconds;
    const engine::World::Scope scope(*host_.world);
    hazards.DecideHazardOnServerRPC();
    if (!hazards.isHazardActive) continue;
    ++started[static_cast<std::size_t>(hazards.activeHazardType)];
    hazards.isHazardActive = false;
    hazards.DeactivateHazardClientRPC();
  }
  // A random hazard comes with a chance of 1/16 each, the backboard's own with 1/4 more: without the
  // backboard's share the wind would be as rare as the other two.
  const int others = started[static_cast<std::size_t>(HazardTypes::Gravity)] + started[static_cast<std::size_t>(HazardTypes::Asteroid)];
  EXPECT_GT(started[static_cast<std::size_t>(HazardTypes::Wind)], others) << "gravity and asteroids: " << others;
  EXPECT_EQ(started[static_cast<std::size_t>(HazardTypes::None)], 0) << "drawing None starts nothing";
}

TEST_F(NetworkHazards, APlayerLeavingDuringAHazardEndsItOnEachPhone) {
  Connect();
  const glm::vec3 normal = host_.Gravity();
  StartOnHost(HazardTypes::Gravity);
  Seconds(0.5);
  ASSERT_EQ(client_.Hazards().activeHazardType, HazardTypes::Gravity);
  ASSERT_NE(host_.Gravity(), normal);
  {
    const engine::World::Scope scope(*client_.world);
    client_.net->Shutdown();
  }
  ASSERT_TRUE(StepUntil([&] { return host_.Hazards().activeHazardType == HazardTypes::None; }, 15.0))
      << "the host never heard that the friend left";
  EXPECT_FALSE(host_.Hazards().isHazardActive);
  EXPECT_EQ(host_.Gravity(), normal);
  EXPECT_TRUE(host_.Cheered("Gravity Stable"));
  EXPECT_EQ(client_.Hazards().activeHazardType, HazardTypes::None) << "the phone that left ends it too";
  EXPECT_EQ(client_.Gravity(), normal);
}

// The host's session ending in a shower (its relay lost, say) takes its pool with it: the shower must
// stop rather than look for asteroids every launch for as long as the game runs.
TEST_F(NetworkHazards, TheHostsSessionEndingInAShowerStopsTheLaunches) {
  Connect();
  StartOnHost(HazardTypes::Asteroid);
  Seconds(2.0);
  ASSERT_TRUE(host_.Asteroids().isLaunching);
  {
    const engine::World::Scope scope(*host_.world);
    host_.net->Shutdown();
  }
  Seconds(1.0);
  engine::log::ClearRecent();
  Seconds(8.0);
  EXPECT_FALSE(host_.Asteroids().isLaunching);
  EXPECT_EQ(host_.Hazards().activeHazardType, HazardTypes::None);
  EXPECT_FALSE(LogHas("no asteroid in the pool"));
}

class NetworkHazardsOnABadLink : public NetworkMatchFixture {
 protected:
  NetworkHazardsOnABadLink()
      : NetworkMatchFixture({.lossRate = 0.05, .delay = std::chrono::milliseconds(100), .jitter = std::chrono::milliseconds(30)}) {}
};

TEST_F(NetworkHazardsOnABadLink, BothPhonesStillAgreeOnEveryHazard) {
  Connect();
  const glm::vec3 normal = client_.Gravity();
  for (const HazardTypes hazard : {HazardTypes::Wind, HazardTypes::Gravity, HazardTypes::Asteroid, HazardTypes::Gravity}) {
    StartOnHost(hazard);
    Seconds(1.0);
    EXPECT_EQ(client_.Hazards().activeHazardType, hazard);
    EXPECT_EQ(host_.Hazards().activeHazardType, hazard);
    Seconds(10.0);
    EXPECT_EQ(client_.Hazards().activeHazardType, HazardTypes::None);
    EXPECT_EQ(host_.Hazards().activeHazardType, HazardTypes::None);
    EXPECT_EQ(client_.Gravity(), normal);
    EXPECT_FLOAT_EQ(WindOn(client_), 0.0F);
  }
  // Both went through the same gravity flips, so the next gravity hazard is low on both.
  EXPECT_EQ(client_.Hazards().gravityDirection, host_.Hazards().gravityDirection);
  EXPECT_EQ(client_.Hazards().windDirection, host_.Hazards().windDirection);
  EXPECT_GT(network_.Stats().dropped, 0U) << "the link lost datagrams";
}

TEST_F(NetworkHazards, LateAndStrayMessagesAreDroppedWithALogLineNeverACrash) {
  // Hosting, no client yet, no ball: a hazard starts, and the host's ball is left alone.
  StartHost();
  Step(2);
  StartOnHost(HazardTypes::Wind);
  EXPECT_EQ(host_.Hazards().activeHazardType, HazardTypes::Wind);
  EXPECT_TRUE(LogHas("this phone's ball is not set yet"));
  Seconds(10.5);
  EXPECT_EQ(host_.Hazards().activeHazardType, HazardTypes::None);

  Connect();
  // An index no hazard has does nothing on either phone.
  engine::log::ClearRecent();
  {
    const engine::World::Scope scope(*host_.world);
    host_.Hazards().ActivateHazardClientRPC(7);
  }
  Step(5);
  EXPECT_EQ(host_.Hazards().activeHazardType, HazardTypes::None);
  EXPECT_EQ(client_.Hazards().activeHazardType, HazardTypes::None);
  EXPECT_TRUE(LogHas("no hazard has the index 7"));

  // The client asks for the end of an asteroid the host despawns meanwhile.
  auto* asteroid = host_.world->Resolve(host_.Asteroids().asteroidPool.back());
  const netcode::NetworkObjectId id = asteroid->GetComponent<netcode::NetworkObject>()->Id();
  {
    const engine::World::Scope scope(*client_.world);
    client_.net->SpawnedObject(id)->gameObject().GetComponent<Asteroid_Network>()->DeactivateAsteroidServerRPC();
  }
  {
    const engine::World::Scope scope(*host_.world);
    asteroid->GetComponent<netcode::NetworkObject>()->Despawn();
  }
  Seconds(1.0);
  EXPECT_TRUE(LogHas("which is not spawned here"));
  EXPECT_EQ(client_.net->SpawnedObject(id), nullptr);
  // The pool carries on without it.
  StartOnHost(HazardTypes::Asteroid);
  Seconds(3.0);
  EXPECT_TRUE(host_.Asteroids().isLaunching);
}

}  // namespace
}  // namespace game::test
