// A crafted friend's game: the joining phone's own networking layer sends every call a modified game
// could (goals for itself and for the host, outside a round, faster than the hoop can move, hoop moves,
// hazard rolls, round checks and asteroid reports out of turn). The host refuses and counts each one,
// and still counts the goals of the same phone's ball that really comes down through the ring.
#include <functional>
#include <string>
#include <vector>

#include "PlayfieldFixture.hpp"
#include "game/multiplayer/match/ClaimJudge_Network.hpp"
#include "game/multiplayer/match/RoundOneChallengeListener_Network.hpp"
#include "game/multiplayer/objects/AsteroidManager_Network.hpp"
#include "game/multiplayer/objects/Asteroid_Network.hpp"
#include "game/multiplayer/objects/HazardManager_Network.hpp"

namespace game::test::playfield {
namespace {

class ForgedClaims : public PlayfieldFixture {
 protected:
  ForgedClaims() : PlayfieldFixture({.lossRate = 0.05, .delay = std::chrono::milliseconds(100), .jitter = std::chrono::milliseconds(30)}) {}

  ClaimJudge_Network& Judge() { return *ClaimJudge_Network::instance.In(host.world); }
  HazardManager_Network& HostHazards() { return *host.world.FindFirst<HazardManager_Network>(); }
  // The client's copy of a pooled asteroid of the host's.
  Asteroid_Network& OnClient(const Asteroid_Network& hostAsteroid) {
    const netcode::NetworkObjectId id = hostAsteroid.gameObject().GetComponent<netcode::NetworkObject>()->Id();
    return *client.net->SpawnedObject(id)->gameObject().GetComponent<Asteroid_Network>();
  }
  std::vector<Asteroid_Network*> HostAsteroids() {
    std::vector<Asteroid_Network*> pool;
    for (const engine::ObjectHandle handle : host.world.FindFirst<AsteroidManager_Network>()->asteroidPool) {
      if (engine::GameObject* asteroid = host.world.Resolve(handle)) pool.push_back(asteroid->GetComponent<Asteroid_Network>());
    }
    return pool;
  }

  // Sends from the crafted phone, as its own networking layer would for a modified game.
  void Forge(const std::function<void()>& send, int times = 1) {
    const engine::World::Scope entered(client.world);
    for (int i = 0; i < times; ++i) send();
  }
  void ExpectNothingWon(const char* after) {
    SCOPED_TRACE(after);
    for (Phone* phone : {&host, &client}) {
      EXPECT_EQ(phone->Scores().clientPlayerScore, clientGoals);
      EXPECT_EQ(phone->Scores().hostPlayerScore, 0);
    }
    EXPECT_EQ(host.Hoops().movesStarted, moves) << "the hoop moved for a forged call";
    EXPECT_FALSE(HostHazards().isHazardActive) << "a forged roll started a hazard";
    EXPECT_FALSE(host.Balls().LocalBall()->isBallBurning) << "the host's ball burns for a forged hit";
  }

  std::int32_t clientGoals = 0;
  std::int32_t moves = 0;
};

TEST_F(ForgedClaims, EveryForgedCallIsRefusedAndCountedWhileTheRealGoalsCount) {
  // A few frames on the lobby first, as a player takes: the asteroid pool waits for the networking
  // layer to hear when hosting starts.
  Step(10);
  Connect();
  ASSERT_FALSE(HostAsteroids().empty());
  StartRound(3);
  const std::uint64_t friendId = client.net->LocalClientId();
  ScoreManager_Network& scores = client.Scores();
  HoopManager_Network& hoops = client.Hoops();
  HazardManager_Network& hazards = *client.world.FindFirst<HazardManager_Network>();
  RoundOneChallengeListener_Network& listener = *client.world.FindFirst<RoundOneChallengeListener_Network>();
  BallController_Network& ownBall = *client.Balls().LocalBall();
  BallController_Network& hostBall = *client.Balls().OpponentBall();
  // The quiet time of the hazards is over: a roll the host granted could start one.
  HostHazards().hazardDeactiveDuration = HazardManager_Network::kHazardWaitSeconds;
  moves = host.Hoops().movesStarted;

  // The ball rests on the floor: every goal is forged, and so is every call that comes with one.
  Forge([&] { scores.UpdateScoreServerRPC(friendId, 1); }, 10);
  Forge([&] { scores.UpdateScoreServerRPC(netcode::kServerClientId, 1); }, 3);
  Forge([&] { hoops.SetNewHoopPosServerRPC(); }, 5);
  Forge([&] { hazards.DecideHazardOnServerRPC(); }, 5);
  Forge([&] { listener.CheckRoundOneCompleteServerRPC(); }, 3);
  Forge([&] { hostBall.AsteroidHitServerRPC(); }, 3);
  Forge([&] { ownBall.AsteroidHitServerRPC(); });
  Forge([&] { OnClient(*HostAsteroids().front()).DeactivateAsteroidServerRPC(); });
  Seconds(2.0);
  ExpectNothingWon("calls with the ball at rest");
  EXPECT_EQ(host.Scores().refusedGoalRequests, 13);
  EXPECT_EQ(Judge().RefusedClaims(), 10);
  EXPECT_EQ(Judge().RefusedCalls(), 18);
  EXPECT_TRUE(Logged("is not counted: the host saw no passage of that player's ball down through the ring"));
  EXPECT_TRUE(Logged("SetNewHoopPosServerRPC from client 1 refused"));
  EXPECT_TRUE(Logged("AsteroidHitServerRPC from client 1 refused: it names a ball its sender does not own"));
  EXPECT_TRUE(Logged("DeactivateAsteroidServerRPC from client 1 refused: the asteroid is resting, not falling"));
  // Sparingly: one line for the first of a kind, none for the eight like it that followed at once.
  int repeatLines = 0;
  for (const std::string& line : engine::log::Recent()) repeatLines += line.find("is waiting for its ball already") != std::string::npos ? 1 : 0;
  EXPECT_EQ(repeatLines, 1);

  // A real goal counts, with its one hoop move. Its claim and its move sent again, and the same ball
  // through the same place again before the hoop has left it (faster than the hoop can move), do not.
  ASSERT_TRUE(DropThroughRing(client));
  ++clientGoals;
  Forge([&] {
    scores.UpdateScoreServerRPC(friendId, 1);
    hoops.SetNewHoopPosServerRPC();
  }, 5);
  PlaceAboveRing(client);
  Seconds(0.6);
  Forge([&] {
    scores.UpdateScoreServerRPC(friendId, 1);
    hoops.SetNewHoopPosServerRPC();
  }, 3);
  ASSERT_TRUE(StepUntil([&] { return host.Hoops().movesStarted > moves && client.Scores().clientPlayerScore == clientGoals; }, 3.0));
  ++moves;
  Seconds(2.0);
  ExpectNothingWon("repeats of a real goal and its ball through the same place again");

  // An asteroid falls: the friend can report a hit on its own ball only, and the asteroid's end only
  // where it touches something.
  {
    const engine::World::Scope entered(host.world);
    HostHazards().DebugHazardFunction(static_cast<std::int32_t>(HazardTypes::Asteroid));
  }
  Asteroid_Network* falling = nullptr;
  ASSERT_TRUE(StepUntil(
      [&] {
        for (Asteroid_Network* asteroid : HostAsteroids()) falling = asteroid->IsShown() ? asteroid : falling;
        return falling != nullptr;
      },
      5.0));
  Seconds(0.3);
  Forge([&] { hostBall.AsteroidHitServerRPC(); });
  Forge([&] { OnClient(*falling).DeactivateAsteroidServerRPC(); });
  Seconds(0.5);
  EXPECT_TRUE(falling->IsShown()) << "a forged contact ended the asteroid's fall";
  EXPECT_FALSE(host.Balls().LocalBall()->isBallBurning);
  EXPECT_TRUE(Logged("DeactivateAsteroidServerRPC from client 1 refused: the falling asteroid touches nothing near it"));
  // Its own ball is the friend's to report: the burn is its own loss.
  Forge([&] { ownBall.AsteroidHitServerRPC(); });
  ASSERT_TRUE(StepUntil([&] { return ownBall.isBallBurning; }, 1.0));
  {
    const engine::World::Scope entered(host.world);
    HostHazards().DeactivateHazardClientRPC();
  }

  // Outside a round, claims win nothing.
  SetRoundInPlay(false);
  Seconds(1.0);
  Forge([&] { scores.UpdateScoreServerRPC(friendId, 1); }, 3);
  Seconds(1.0);
  ExpectNothingWon("goals outside a round");
}

}  // namespace
}  // namespace game::test::playfield
