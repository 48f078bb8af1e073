// Remote calls: where they run, their arguments, ownership and sender checks, and reliability.

#include <gtest/gtest.h>

#include "NetFixture.hpp"
#include "TestBehaviours.hpp"
#include "netcode/codec/NetMessages.hpp"

namespace netcode::test {
namespace {

// Starts each test from a connected pair whose two worlds already hold the same match scene and
// know the same ball template. hostMatch and clientMatch are the two copies of one networked
// object, so a test calls through one and reads the effect on the other.
class RemoteCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    // Log checks later in a test must match only what that test logged.
    engine::log::ClearRecent();
    hostMatch = &BuildMatchScene(pair.host.world);
    clientMatch = &BuildMatchScene(pair.client.world);
    pair.host.net.RegisterTemplate("ball", BuildBall);
    pair.client.net.RegisterTemplate("ball", BuildBall);
    pair.Connect();
  }

  // Spawns on the host, then steps until both sides count the same number of spawned objects. The
  // result of the wait is not returned, so a test that needs the client's ball checks ClientCopy
  // for null.
  BallBehaviour& SpawnBallFor(std::uint64_t clientId) {
    engine::GameObject* ball = pair.host.net.InstantiateTemplate("ball");
    ball->GetComponent<NetworkObject>()->SpawnAsPlayerObject(clientId);
    pair.StepUntil([&] { return pair.client.net.SpawnedCount() == pair.host.net.SpawnedCount(); }, 5.0);
    return *ball->GetComponent<BallBehaviour>();
  }

  // The network id is the same on both devices, so the host's id finds the client's own object.
  // Gives null while the client has not spawned it.
  BallBehaviour* ClientCopy(const BallBehaviour& hostBall) {
    NetworkObject* object = pair.client.net.SpawnedObject(hostBall.networkObject()->Id());
    return object ? object->gameObject().GetComponent<BallBehaviour>() : nullptr;
  }

  // Owns both worlds, so the pointers below stay usable only as long as this pair.
  NetPair pair;
  MatchBehaviour* hostMatch = nullptr;
  MatchBehaviour* clientMatch = nullptr;
};

TEST_F(RemoteCalls, HostCallsRunAtOnceOnTheHostAndLaterOnTheClient) {
  hostMatch->CountClientRPC(3);
  EXPECT_EQ(hostMatch->broadcastCounts, (std::vector<std::int32_t>{3}));  // inside the call
  // The pair has not been stepped since the call, so nothing can have reached the client.
  EXPECT_TRUE(clientMatch->broadcastCounts.empty());
  hostMatch->CountServerRPC(4);  // the host calling its own server call
  // OnCountClient adds nothing to calls, so the last entry comes from the server call, with the
  // host itself as sender.
  EXPECT_EQ(hostMatch->calls.back(), (Call{"CountServerRPC", kServerClientId}));
  ASSERT_TRUE(pair.StepUntil([&] { return !clientMatch->broadcastCounts.empty(); }, 5.0));
  EXPECT_EQ(clientMatch->broadcastCounts, (std::vector<std::int32_t>{3}));
}

TEST_F(RemoteCalls, ArgumentsArriveIntactAndReferencesResolve) {
  BallBehaviour& ball = SpawnBallFor(1);
  // Held by value before the despawn, so the same reference can be tried again afterwards.
  const NetworkObjectRef ref = ball.networkObject()->Ref();
  hostMatch->ShowClientRPC("Score 3 to win", true, 1.5F, glm::vec2(-2.5F, 4.0F), ref);
  // OnShow sets every field in one run, so a non-empty text means the others can be read too.
  ASSERT_TRUE(pair.StepUntil([&] { return !clientMatch->lastText.empty(); }, 5.0));
  EXPECT_EQ(clientMatch->lastText, "Score 3 to win");
  EXPECT_TRUE(clientMatch->lastFlag);
  EXPECT_FLOAT_EQ(clientMatch->lastFloat, 1.5F);
  // -2.5 and 4.0 are exact in binary floating point, so plain equality is fair.
  EXPECT_EQ(clientMatch->lastVector, glm::vec2(-2.5F, 4.0F));
  NetworkObject* resolved = pair.client.net.Resolve(clientMatch->lastRef);
  ASSERT_NE(resolved, nullptr);
  EXPECT_EQ(resolved->gameObject().name(), "PlayerBall");

  // Once the object is gone the same reference resolves to nothing.
  ball.networkObject()->Despawn();
  pair.StepUntil([&] { return pair.client.net.Resolve(ref) == nullptr; }, 5.0);
  EXPECT_EQ(pair.client.net.Resolve(ref), nullptr);
  EXPECT_EQ(pair.host.net.Resolve(ref), nullptr);
  // A default reference names no object and must give null, not some spawned one.
  EXPECT_EQ(pair.client.net.Resolve(NetworkObjectRef{}), nullptr);
}

TEST_F(RemoteCalls, TargetedClientCallRunsOnlyOnTheListedDevices) {
  BallBehaviour& hostBall = SpawnBallFor(kServerClientId);
  BallBehaviour* clientCopy = ClientCopy(hostBall);
  ASSERT_NE(clientCopy, nullptr);
  // Each list names one device, so each copy must end at one call. If the list were ignored and
  // both calls went to everyone, both counts would be 2.
  hostBall.GetActiveBallNameClientRPC.SendTo({kServerClientId});
  hostBall.GetActiveBallNameClientRPC.SendTo({1});
  // A fixed number of frames, not a wait for the first call, leaves time for an unwanted second
  // one to show up.
  pair.Step(30);
  EXPECT_EQ(hostBall.equipCalls, 1);
  EXPECT_EQ(clientCopy->equipCalls, 1);
}

TEST_F(RemoteCalls, ClientCallsCarryTheSenderAndOptionalArguments) {
  BallBehaviour& hostBall = SpawnBallFor(1);
  BallBehaviour* clientBall = ClientCopy(hostBall);
  ASSERT_NE(clientBall, nullptr);
  clientMatch->CountServerRPC(9);
  clientBall->EquipServerRPC(std::nullopt);
  ASSERT_TRUE(pair.StepUntil([&] { return !hostMatch->counted.empty(); }, 5.0));
  // EquipServerRPC records nothing in calls, so the last entry is still the count, now with client
  // 1 as sender.
  EXPECT_EQ(hostMatch->calls.back(), (Call{"CountServerRPC", 1}));
  pair.Step(5);
  // A missing argument must arrive as no value, not as an empty string.
  EXPECT_FALSE(hostBall.equippedName.has_value());
  clientBall->EquipServerRPC(std::string("Basketball"));
  pair.StepUntil([&] { return hostBall.equippedName.has_value(); }, 5.0);
  EXPECT_EQ(hostBall.equippedName, std::optional<std::string>("Basketball"));
}

TEST_F(RemoteCalls, OwnerOnlyCallFromANonOwnerIsRefusedWithItsError) {
  // The lobby object belongs to the host: the client's call stops on the client.
  clientMatch->SetHostNameServerRPC("Mallory");
  // Checked without a step in between, so the refusal must come from the client's own copy.
  EXPECT_TRUE(LogHas("error: Only the owner can invoke a ServerRpc that requires ownership!"));

  // A player's ball belongs to its client: the owner's call goes through, the host's is refused.
  BallBehaviour& hostBall = SpawnBallFor(1);
  BallBehaviour* clientBall = ClientCopy(hostBall);
  ASSERT_NE(clientBall, nullptr);
  EXPECT_TRUE(clientBall->IsOwner() && clientBall->IsLocalPlayer());
  clientBall->BallTappedServerRPC(-1);
  // The first refusal logged the same text, which would otherwise satisfy the next check.
  engine::log::ClearRecent();
  hostBall.BallTappedServerRPC(+1);
  EXPECT_TRUE(LogHas("error: Only the owner can invoke a ServerRpc that requires ownership!"));
  pair.StepUntil([&] { return !hostBall.taps.empty(); }, 5.0);
  // The extra frames give a wrongly accepted +1 time to appear beside the -1.
  pair.Step(10);
  EXPECT_EQ(hostBall.taps, (std::vector<std::int32_t>{-1}));
  EXPECT_TRUE(hostMatch->lastText.empty());
}

TEST_F(RemoteCalls, HostRefusesAnOwnerOnlyCallThatSkippedTheClientsCheck) {
  // A modified client sends the call anyway; the host checks ownership itself.
  RawClient rogue(pair, "rogue");
  ASSERT_TRUE(rogue.Join());
  engine::log::ClearRecent();
  // Names the target by object id, behaviour index and call id, followed by the argument list.
  // Encoding it by hand goes round the ServerRpc member, so only the host's check can stop it.
  const RpcMessage forged{hostMatch->networkObject()->Id(), hostMatch->BehaviourIndex(),
                          hostMatch->SetHostNameServerRPC.Id(), {Value{std::string("Mallory")}}};
  rogue.Send(EncodeMessage(forged));
  rogue.Step(60);
  EXPECT_TRUE(LogHas("error: Only the owner can invoke a ServerRpc that requires ownership!"));
  // OnSetHostName would have stored the name here.
  EXPECT_TRUE(hostMatch->lastText.empty());
}

TEST_F(RemoteCalls, ForgedClientIdIsRefusedByTheHandlersSenderCheck) {
  clientMatch->UpdateScoreServerRPC(1, 1);                // its own id
  clientMatch->UpdateScoreServerRPC(kServerClientId, 1);  // claims to be the host player
  pair.StepUntil([&] { return hostMatch->scoreLog.size() == 2; }, 5.0);
  // Both calls reach the handler because anyone may invoke it. The first names id 1 and comes from
  // 1, so it counts; the second names 0 but comes from 1, so it is refused.
  EXPECT_EQ(hostMatch->scoreLog, (std::vector<std::string>{"counted 1 for 1", "refused 0 from 1"}));
}

TEST_F(RemoteCalls, CallsOnObjectsNotSpawnedOrWithoutNetworkAreIgnored) {
  engine::GameObject& object = pair.host.world.CreateObject("Late");
  // Scene id 12, because 11 already belongs to the match object in this world.
  object.AddComponent<NetworkObject>().SetSceneObjectId(kMatchSceneId + 1);
  MatchBehaviour& loose = object.AddComponent<MatchBehaviour>();  // spawned from the next frame on
  engine::log::ClearRecent();
  loose.CountClientRPC(1);
  // The host runs its client calls at once when the object is spawned, so an empty list shows the
  // refusal covers the local run too.
  EXPECT_TRUE(loose.broadcastCounts.empty());
  EXPECT_TRUE(LogHas("not spawned"));
  clientMatch->CountClientRPC(1);
  EXPECT_TRUE(LogHas("only the host sends a ClientRpc"));
}

// Builds its own pair because the fixture's pair has no bad link conditions set.
TEST(RemoteCallsUnderLoss, ThousandsOfCallsArriveCompleteAndInOrder) {
  LinkConditions conditions;
  conditions.lossRate = 0.10;
  conditions.duplicateRate = 0.10;
  conditions.delay = std::chrono::milliseconds(100);
  conditions.jitter = std::chrono::milliseconds(30);
  NetPair pair(conditions, 2024);
  MatchBehaviour& hostMatch = BuildMatchScene(pair.host.world);
  MatchBehaviour& clientMatch = BuildMatchScene(pair.client.world);
  pair.Connect();
  constexpr int kCalls = 3000;
  // Spread over a few frames, as play would send them, both ways at once.
  for (int i = 0; i < kCalls; ++i) {
    clientMatch.CountServerRPC(i);
    hostMatch.CountClientRPC(i);
    // Steps after calls 99, 199 and so on: 30 steps for 3000 calls each way.
    if (i % 100 == 99) pair.Step();
  }
  pair.StepUntil([&] { return clientMatch.broadcastCounts.size() >= kCalls && hostMatch.counted.size() >= kCalls; },
                 120.0);
  std::vector<std::int32_t> expected(kCalls);
  for (int i = 0; i < kCalls; ++i) expected[i] = i;
  // A lost, repeated or swapped call would shift the values, so comparing whole lists checks all
  // three at once.
  EXPECT_EQ(hostMatch.counted, expected);
  EXPECT_EQ(clientMatch.broadcastCounts, expected);
  // Shows that the link really dropped and doubled packets; without that the lists above would
  // prove little.
  EXPECT_GT(pair.network.Stats().dropped, 0U);
  EXPECT_GT(pair.network.Stats().duplicated, 0U);
}

}  // namespace
}  // namespace netcode::test
