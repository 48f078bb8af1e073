// Replicated variables, spawning from templates, despawning and scene unloads.

#include <gtest/gtest.h>

#include "NetFixture.hpp"
#include "TestBehaviours.hpp"

namespace netcode::test {
namespace {

// Checks that what the host does to networked objects shows up on the client: variable writes,
// spawns from a template, despawns and scene changes. The fixture builds the same match scene and
// registers the same ball template on both devices but connects nothing, so a test can change
// state or subscribe before the client joins. Effects on the calling device are checked at once,
// effects on the other only after frames have run. Refusals are recognised by their log text,
// which is why SetUp clears the recent log first.
class NetworkedObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::log::ClearRecent();
    hostMatch = &BuildMatchScene(pair.host.world);
    clientMatch = &BuildMatchScene(pair.client.world);
    pair.host.net.RegisterTemplate("ball", BuildBall);
    pair.client.net.RegisterTemplate("ball", BuildBall);
  }

  NetPair pair;
  MatchBehaviour* hostMatch = nullptr;
  MatchBehaviour* clientMatch = nullptr;
};

TEST_F(NetworkedObjects, HostWritesAVariableAndEveryDeviceSeesTheChangeInOrderWithCalls) {
  pair.Connect();
  std::vector<std::string> clientSaw;
  clientMatch->ballTypeID.onValueChanged.Subscribe([&](const std::int32_t& before, const std::int32_t& now) {
    clientSaw.push_back("ballTypeID " + std::to_string(before) + "->" + std::to_string(now));
  });
  hostMatch->ballTypeID.SetValue(2);
  // This call is a marker sent after the write. Once its text shows on the client, the earlier
  // write must have arrived too, so the value is checked without further waiting.
  hostMatch->ShowClientRPC("after", false, 0.0F, glm::vec2(0.0F), NetworkObjectRef{});
  EXPECT_EQ(hostMatch->ballTypeID.Value(), 2);
  ASSERT_TRUE(pair.StepUntil([&] { return clientMatch->lastText == "after"; }, 5.0));
  EXPECT_EQ(clientMatch->ballTypeID.Value(), 2);
  EXPECT_EQ(clientSaw, (std::vector<std::string>{"ballTypeID -1->2"}));

  // Writing the same value again is no change; a client may not write a host-written variable.
  hostMatch->ballTypeID.SetValue(2);
  clientMatch->ballTypeID.SetValue(5);
  EXPECT_TRUE(LogHas("may be written only by the host"));
  // There is no event to wait for when nothing should happen, so 30 frames give a wrongly sent
  // update time to arrive.
  pair.Step(30);
  EXPECT_EQ(hostMatch->ballTypeID.Value(), 2);
  EXPECT_EQ(clientSaw.size(), 1U);
}

TEST_F(NetworkedObjects, ALateClientReceivesCurrentValuesWithTheObject) {
  ASSERT_TRUE(pair.StartHost());
  hostMatch->ballTypeID.SetValue(7);
  int notices = 0;
  // Subscribed before the client starts, so a notice during joining would be counted. The value
  // comes with the spawn and replaces the initial -1 without being reported as a change.
  clientMatch->ballTypeID.onValueChanged.Subscribe([&](const std::int32_t&, const std::int32_t&) { ++notices; });
  ASSERT_TRUE(pair.StartClient());
  ASSERT_TRUE(pair.StepUntil([&] { return pair.client.net.IsConnectedClient(); }, 5.0));
  EXPECT_EQ(clientMatch->ballTypeID.Value(), 7);
  EXPECT_EQ(notices, 0);
}

TEST_F(NetworkedObjects, OwnerWrittenVariableIsCheckedAgainstTheSender) {
  pair.Connect();
  // The host owns the scene object, so only the host may write its owner-written variable.
  hostMatch->clientStageWidthLimits.SetValue(glm::vec2(-3.0F, 3.0F));
  // This write is refused on the client itself, so the log line is there before any frame runs.
  clientMatch->clientStageWidthLimits.SetValue(glm::vec2(-9.0F, 9.0F));
  EXPECT_TRUE(LogHas("may be written only by the object's owner"));
  pair.StepUntil([&] { return clientMatch->clientStageWidthLimits.Value().y == 3.0F; }, 5.0);
  EXPECT_EQ(clientMatch->clientStageWidthLimits.Value(), glm::vec2(-3.0F, 3.0F));
}

TEST_F(NetworkedObjects, SpawnedPlayerObjectExistsOnBothDevicesUntilDespawned) {
  pair.Connect();
  engine::GameObject* ball = pair.host.net.InstantiateTemplate("ball");
  ASSERT_NE(ball, nullptr);
  // Set before the spawn so that it travels with it; the client's copy is expected at this
  // position.
  ball->transform().localPosition = {1.0F, 2.0F, 0.0F};
  NetworkObject& hostBall = *ball->GetComponent<NetworkObject>();
  hostBall.SpawnAsPlayerObject(1);
  EXPECT_EQ(pair.host.net.PlayerObjectOf(1), &hostBall);
  // The ball belongs to client 1, so on the host it is neither the server's nor the local
  // device's.
  EXPECT_FALSE(hostBall.IsOwnedByServer());
  EXPECT_FALSE(hostBall.IsOwner());
  ASSERT_TRUE(pair.StepUntil([&] { return pair.client.net.PlayerObjectOf(1) != nullptr; }, 5.0));
  NetworkObject& clientBall = *pair.client.net.PlayerObjectOf(1);
  EXPECT_EQ(clientBall.Id(), hostBall.Id());
  EXPECT_TRUE(clientBall.IsOwner());
  EXPECT_TRUE(clientBall.IsLocalPlayer());
  EXPECT_EQ(clientBall.transform().WorldPosition(), glm::vec3(1.0F, 2.0F, 0.0F));
  EXPECT_EQ(clientBall.gameObject().tag, "Ball");

  hostBall.Despawn();
  // hostBall is last used here, before a frame runs, because the object itself is gone from the
  // world after the steps below.
  EXPECT_FALSE(hostBall.IsSpawned());
  pair.Step(30);
  EXPECT_EQ(pair.host.world.Find("PlayerBall"), nullptr);
  EXPECT_EQ(pair.client.world.Find("PlayerBall"), nullptr);
  EXPECT_EQ(pair.client.net.PlayerObjectOf(1), nullptr);
}

TEST_F(NetworkedObjects, OnlyTheHostSpawnsAndOnlyRegisteredTemplates) {
  pair.Connect();
  // A client may build a local object from a template; it is the Spawn call that gets refused.
  engine::GameObject* onClient = pair.client.net.InstantiateTemplate("ball");
  ASSERT_NE(onClient, nullptr);
  onClient->GetComponent<NetworkObject>()->Spawn();
  EXPECT_TRUE(LogHas("only a running host spawns objects"));
  EXPECT_EQ(pair.host.net.InstantiateTemplate("hoop"), nullptr);
  engine::GameObject& handMade = pair.host.world.CreateObject("HandMade");
  handMade.AddComponent<NetworkObject>().Spawn();
  EXPECT_TRUE(LogHas("not made from a registered template"));
  EXPECT_FALSE(handMade.GetComponent<NetworkObject>()->IsSpawned());
}

TEST_F(NetworkedObjects, ObjectsDestroyedWithTheirSceneAreDespawnedEverywhere) {
  // Only the host's world knows this empty scene, so the client loses its copies because the host
  // despawns them.
  pair.host.world.RegisterScene("Next", [](engine::World&) {});
  pair.Connect();
  engine::GameObject* staying = pair.host.net.InstantiateTemplate("ball");
  // Both balls come from one template, so this one gets its own name for Find to tell them apart.
  staying->SetName("Asteroid");
  // False lets the object outlive its scene, while true below ties the other ball to it.
  staying->GetComponent<NetworkObject>()->Spawn(false);
  engine::GameObject* going = pair.host.net.InstantiateTemplate("ball");
  going->GetComponent<NetworkObject>()->Spawn(true);
  // Three objects are the match scene's own plus the two balls. After the load only the ball
  // spawned with false remains.
  pair.StepUntil([&] { return pair.client.net.SpawnedCount() == 3; }, 5.0);
  ASSERT_EQ(pair.client.net.SpawnedCount(), 3U);
  pair.host.world.LoadScene("Next");
  pair.StepUntil([&] { return pair.client.net.SpawnedCount() == 1; }, 5.0);
  EXPECT_EQ(pair.host.net.SpawnedCount(), 1U);
  EXPECT_EQ(pair.client.net.SpawnedCount(), 1U);
  EXPECT_NE(pair.host.world.Find("Asteroid"), nullptr);
  EXPECT_NE(pair.client.net.SpawnedObject(staying->GetComponent<NetworkObject>()->Id()), nullptr);
}

}  // namespace
}  // namespace netcode::test
