// The shared hoop: a goal by either player moves the hoop on both phones to one place inside the
// smaller of the two stages, and both phones count it for the scorer; also over a delayed lossy link.
#include <cmath>

#include <glm/geometric.hpp>

#include "PlayfieldFixture.hpp"
#include "engine/physics/RigidBody.hpp"
#include "game/multiplayer/objects/StageCollisionManager_Network.hpp"
#include "netcode/manager/NetworkTransform.hpp"

namespace game::test::playfield {
namespace {

// A wide phone (3:4) hosts, a tall narrow one (9:20) joins: the width limit comes from the joining
// phone, the height limit from the host's.
constexpr glm::ivec2 kWideScreen{720, 960};
constexpr glm::ivec2 kTallScreen{540, 1200};

netcode::LinkConditions BadLink() {
  netcode::LinkConditions link;
  link.delay = std::chrono::milliseconds(100);
  link.jitter = std::chrono::milliseconds(30);
  link.lossRate = 0.05;
  return link;
}

class SharedHoop : public PlayfieldFixture {
 protected:
  explicit SharedHoop(netcode::LinkConditions link = {}) : PlayfieldFixture(link, kWideScreen, kTallScreen) {}

  static glm::vec3 AnchorOf(Phone& phone) { return phone.Hoops().hoopController->transform().WorldPosition(); }
  static bool Moving(Phone& phone) { return phone.Hoops().hoop_network && phone.Hoops().hoop_network->isHoopMoving; }

  // Drops the phone's own ball through the ring from just above it, as a shot that falls in would.
  bool ScoreGoal(Phone& phone) {
    if (!StepUntil([&] { return !Moving(host) && !Moving(client); }, 5.0)) return false;
    Seconds(0.3);
    BallController_Network& ball = *phone.Balls().LocalBall();
    Hoop_Network& hoop = *phone.Hoops().hoop_network;
    const std::int32_t before = hoop.localGoals;
    const std::int32_t movesBefore = host.Hoops().movesStarted;
    const glm::vec3 ring = hoop.transform().WorldPosition();
    ball.rb->SetVelocity(glm::vec3(0.0F));
    ball.rb->SetAngularVelocity(glm::vec3(0.0F));
    ball.gameObject().GetComponent<netcode::NetworkTransform>()->Teleport(ring + glm::vec3(0.0F, 1.0F, 0.0F), glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
    if (!StepUntil([&] { return hoop.localGoals > before; }, 3.0)) return false;
    // The host's answer has reached both phones.
    return StepUntil([&] { return host.Hoops().movesStarted > movesBefore && client.Hoops().movesStarted > movesBefore; }, 3.0);
  }

  // Both phones' hoops at rest in one place.
  bool HoopsAgree() {
    return StepUntil([&] { return !Moving(host) && !Moving(client) && glm::length(AnchorOf(host) - AnchorOf(client)) < 1e-4F; }, 5.0);
  }

  void ExpectInsideSmallerStage(glm::vec3 anchor) {
    const HoopManager_Network& hoops = host.Hoops();
    const glm::vec2 w = hoops.clientStageWidthLimits.Value();
    const glm::vec2 h = hoops.hostStageHeightLimits.Value();
    EXPECT_GE(anchor.x, -std::abs(w.x * 0.5F));
    EXPECT_LE(anchor.x, std::abs(w.y * 0.5F));
    EXPECT_GE(anchor.y, -std::abs(h.x * 0.5F));
    EXPECT_LE(anchor.y, std::abs(h.y * 0.5F));
  }

  void ExpectScores(std::int32_t hostScore, std::int32_t clientScore) {
    for (Phone* phone : {&host, &client}) {
      SCOPED_TRACE(phone == &host ? "host" : "client");
      EXPECT_EQ(phone->Scores().hostPlayerScore, hostScore);
      EXPECT_EQ(phone->Scores().clientPlayerScore, clientScore);
      EXPECT_EQ(phone->Scores().hostPlayerScoreLabel->text, std::to_string(hostScore));
      EXPECT_EQ(phone->Scores().clientPlayerScoreLabel->text, std::to_string(clientScore));
    }
  }
};

TEST_F(SharedHoop, EachPhoneSharesItsStageAndTheSmallerOneBoundsTheHoopOnEachAxis) {
  Connect();
  Step(10);
  const HoopManager_Network& onHost = host.Hoops();
  const HoopManager_Network& onClient = client.Hoops();
  for (const HoopManager_Network* hoops : {&onHost, &onClient}) {
    EXPECT_EQ(hoops->hostStageWidthLimits.Value(), host.world.FindFirst<StageCollisionManager_Network>()->stageWidthLimits);
    EXPECT_EQ(hoops->clientStageWidthLimits.Value(), client.world.FindFirst<StageCollisionManager_Network>()->stageWidthLimits);
    EXPECT_EQ(hoops->clientStageHeightLimits.Value(), client.world.FindFirst<StageCollisionManager_Network>()->stageHeightLimits);
  }
  EXPECT_LT(glm::length(onHost.clientStageWidthLimits.Value()), glm::length(onHost.hostStageWidthLimits.Value()));
  EXPECT_LT(glm::length(onHost.hostStageHeightLimits.Value()), glm::length(onHost.clientStageHeightLimits.Value()));
}

TEST_F(SharedHoop, AGoalByEitherPlayerMovesTheHoopOnBothPhonesToOnePlaceAndCountsForTheScorer) {
  Connect();
  StartRound();
  ASSERT_TRUE(HoopsAgree());

  ASSERT_TRUE(ScoreGoal(client)) << "the client's ball never scored";
  ASSERT_TRUE(HoopsAgree());
  EXPECT_EQ(host.Hoops().movesStarted, 1);
  EXPECT_EQ(client.Hoops().movesStarted, 1);
  EXPECT_EQ(glm::vec2(AnchorOf(client)), client.Hoops().lastHoopTarget);
  ExpectInsideSmallerStage(AnchorOf(host));
  ExpectScores(0, 1);
  // The other phone saw the goal but did not count it: no particles, no broadcast there.
  EXPECT_EQ(host.Hoops().hoop_network->localGoals, 0);

  ASSERT_TRUE(ScoreGoal(host)) << "the host's ball never scored";
  ASSERT_TRUE(HoopsAgree());
  ExpectInsideSmallerStage(AnchorOf(client));
  // The ball falls on and bounces about; one drop is one goal.
  Seconds(4.0);
  ExpectScores(1, 1);
}

// The friend scores and the hoop sets off for its next place on both phones: on the host's phone it
// passes through the host's own ball, resting or falling in its way, which is neither struck nor
// counted. The ball waits clear of both ends of a long move, a sixth of which the hoop has gone in
// the frame its rim switches off.
TEST_F(SharedHoop, AHoopOnItsWayPassesThroughTheBallsItCrossesOnTheOtherPhone) {
  constexpr float kSpotAlongTheMove = 0.6F;
  constexpr float kShortestMove = 3.0F;
  constexpr float kLowestSpot = -1.5F;
  constexpr int kTravelFrames = 24;  // the glide is all but done, and the rim not yet back
  Connect();
  StartRound();
  ASSERT_TRUE(HoopsAgree());
  Hoop_Network& hoop = *host.Hoops().hoop_network;
  BallController_Network& ball = *host.Balls().LocalBall();
  const auto travelling = [&] { return !host.world.Resolve(hoop.torusColliderSet)->activeSelf(); };
  for (const float fall : {0.0F, 3.0F}) {
    SCOPED_TRACE(fall == 0.0F ? "a resting ball" : "a falling ball");
    glm::vec3 spot;
    for (int tries = 0;; ++tries) {
      ASSERT_LT(tries, 20) << "no long enough move";
      const glm::vec3 from = hoop.transform().WorldPosition();
      ASSERT_TRUE(ScoreGoal(client));
      ASSERT_TRUE(StepUntil(travelling, 2.0));
      const glm::vec2 to = host.Hoops().lastHoopTarget;
      // The lid's height, just under the ring.
      spot = glm::mix(from, glm::vec3(to, from.z), kSpotAlongTheMove) + glm::vec3(0.0F, -0.08F, 0.0F);
      if (glm::distance(glm::vec2(from), to) >= kShortestMove && spot.y > kLowestSpot) break;
      ASSERT_TRUE(HoopsAgree());
    }
    ball.gameObject().GetComponent<netcode::NetworkTransform>()->Teleport(spot, glm::quat(1.0F, 0.0F, 0.0F, 0.0F));
    ball.rb->SetVelocity({0.0F, -fall, 0.0F});
    ball.rb->SetAngularVelocity(glm::vec3(0.0F));
    const std::int32_t goalsBefore = hoop.localGoals;
    const std::int32_t hostScore = host.Scores().hostPlayerScore;
    float rise = 0.0F;
    float sideways = 0.0F;
    float lastFall = fall;
    for (int frame = 0; frame < kTravelFrames; ++frame) {
      Step();
      const glm::vec3 velocity = ball.rb->velocity();
      // Only gravity acts: the ball never falls slower than a frame before, nor moves sideways.
      rise = std::max(rise, lastFall + velocity.y);
      lastFall = -velocity.y;
      sideways = std::max(sideways, std::abs(velocity.x));
    }
    EXPECT_LT(rise, 0.01F) << "the hoop struck the ball";
    EXPECT_LT(sideways, 0.01F) << "the hoop struck the ball";
    EXPECT_EQ(hoop.localGoals, goalsBefore) << "a hoop sweeping under a ball scored it";
    ASSERT_TRUE(HoopsAgree());
    EXPECT_EQ(host.Scores().hostPlayerScore, hostScore);
  }
}

// The round's end reaches each phone at its own moment, so it may cut one phone's move in its first
// wait and the other's after the hoop set off: either way the hoop goes to the move's place.
TEST_F(SharedHoop, AMoveCutShortByTheRoundsEndStillTakesTheHoopToItsPlace) {
  Connect();
  StartRound();
  ASSERT_TRUE(HoopsAgree());
  const glm::vec2 place{1.0F, 1.5F};
  {
    const engine::World::Scope entered(host.world);
    host.Hoops().SetNewPosSequenceClientRPC(place);
  }
  Seconds(0.2);
  SetRoundInPlay(false);
  Seconds(1.0);
  SetRoundInPlay(true);
  ASSERT_TRUE(HoopsAgree());
  for (Phone* phone : {&host, &client}) {
    SCOPED_TRACE(phone == &host ? "host" : "client");
    EXPECT_EQ(glm::vec2(AnchorOf(*phone)), place);
    EXPECT_EQ(phone->Hoops().lastHoopTarget, place);
  }
}

// Over a slower link the joining phone's copy of the backboard meets a physics step before it is set
// up; it must still hang from its anchor, so that both phones' rings move to the same place.
class SharedHoopOnASlowLink : public SharedHoop {
 protected:
  SharedHoopOnASlowLink()
      : SharedHoop({.lossRate = 0.05, .delay = std::chrono::milliseconds(150), .jitter = std::chrono::milliseconds(50)}) {}
  static glm::vec3 RingOf(Phone& phone) { return phone.Hoops().hoop_network->transform().WorldPosition(); }
};

TEST_F(SharedHoopOnASlowLink, BothRingsRestWhereTheHoopWent) {
  Connect();
  StartRound();
  for (int goal = 0; goal < 3; ++goal) {
    ASSERT_TRUE(ScoreGoal(goal == 1 ? host : client)) << "goal " << goal << " never scored";
    ASSERT_TRUE(HoopsAgree()) << "after goal " << goal;
    Seconds(1.0);
    for (Phone* phone : {&host, &client}) {
      SCOPED_TRACE(phone == &host ? "host" : "client");
      EXPECT_LT(glm::length(RingOf(*phone) - AnchorOf(*phone)), 0.2F) << "the ring stayed behind its anchor";
    }
  }
}

class SharedHoopOnABadLink : public SharedHoop {
 protected:
  SharedHoopOnABadLink() : SharedHoop(BadLink()) {}
};

TEST_F(SharedHoopOnABadLink, HoopAndScoresStillAgreeAfterGoalsFromBothPhones) {
  Connect();
  StartRound();
  for (int goal = 0; goal < 6; ++goal) {
    Phone& scorer = goal % 3 == 0 ? host : client;
    ASSERT_TRUE(ScoreGoal(scorer)) << "goal " << goal << " never scored";
    ASSERT_TRUE(HoopsAgree()) << "after goal " << goal;
    ExpectInsideSmallerStage(AnchorOf(host));
  }
  Seconds(1.0);
  ExpectScores(2, 4);
  EXPECT_EQ(host.Hoops().movesStarted, client.Hoops().movesStarted);
}

// Over a long link the move a goal brings reaches the scoring phone well after its goal, as a move
// message lost and resent does over a lossy one: a second drop through the ring that is still there
// is no second goal on that phone, since the host counts one goal a player at each place.
class SharedHoopOnALongLink : public SharedHoop {
 protected:
  SharedHoopOnALongLink() : SharedHoop({.delay = std::chrono::milliseconds(400)}) {}
};

TEST_F(SharedHoopOnALongLink, ASecondDropBeforeTheMoveArrivesIsNoSecondGoal) {
  Connect();
  StartRound();
  ASSERT_TRUE(HoopsAgree());
  ASSERT_TRUE(DropThroughRing(client)) << "the client's ball never scored";
  // Past the latch of one drop, and the move not yet heard of on the client.
  Seconds(0.6);
  ASSERT_FALSE(Moving(client));
  PlaceAboveRing(client);
  Seconds(0.5);
  EXPECT_EQ(client.Hoops().hoop_network->localGoals, 1) << "the client showed a goal the host refuses";
  ASSERT_TRUE(HoopsAgree());
  Seconds(1.0);
  ExpectScores(0, 1);
  // At the hoop's next place the client's ball scores again.
  ASSERT_TRUE(DropThroughRing(client)) << "the client's ball never scored at the next place";
  Seconds(2.0);
  ExpectScores(0, 2);
}

}  // namespace
}  // namespace game::test::playfield
