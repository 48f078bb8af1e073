// Starting, connecting, the connection notices and their timing, and scene-placed object matching.

#include <gtest/gtest.h>

#include "NetFixture.hpp"
#include "TestBehaviours.hpp"

namespace netcode::test {
namespace {

// Drives a host and a client through starting, connecting, leaving, losing the host and refused
// starts, and checks what each side reports and in which order. Most tests build a NetPair, which
// holds both worlds and their in-memory network, and then step it, because the network clock moves
// only in Step. Notices turns manager callbacks into strings, so comparing one vector checks
// content, order and the absence of extra notices. Its handlers capture this, so an instance must
// not be copied or moved once it watches a manager.
struct Notices {
  std::vector<std::string> events;
  void Watch(NetworkManager& net) {
    net.onServerStarted.Subscribe([this] { events.push_back("server started"); });
    net.onClientConnected.Subscribe([this](std::uint64_t id) { events.push_back("connected " + std::to_string(id)); });
    net.onClientDisconnected.Subscribe(
        [this](std::uint64_t id) { events.push_back("disconnected " + std::to_string(id)); });
    net.onServerStopped.Subscribe([this](bool alsoClient) { events.push_back(alsoClient ? "server stopped (host)" : "server stopped"); });
    net.onClientStopped.Subscribe([this](bool alsoServer) { events.push_back(alsoServer ? "client stopped (host)" : "client stopped"); });
    net.onTransportFailure.Subscribe([this] { events.push_back("transport failure"); });
  }
};

TEST(NetworkManagerConnection, HostAndClientConnectWithNoticesAndMatchedSceneObjects) {
  NetPair pair;
  MatchBehaviour& hostMatch = BuildMatchScene(pair.host.world);
  MatchBehaviour& clientMatch = BuildMatchScene(pair.client.world);
  Notices hostNotices, clientNotices;
  hostNotices.Watch(pair.host.net);
  clientNotices.Watch(pair.client.net);
  // No world scope is open in the test body, and there the singleton is the host's manager
  // although the client's was created later.
  EXPECT_EQ(NetworkManager::Singleton(), &pair.host.net);

  ASSERT_TRUE(pair.StartHost());
  // Both notices arrive inside StartHost, the host's own client first.
  EXPECT_EQ(hostNotices.events, (std::vector<std::string>{"server started", "connected 0"}));
  EXPECT_TRUE(pair.host.net.IsHost() && pair.host.net.IsServer() && pair.host.net.IsClient());
  EXPECT_TRUE(pair.host.net.IsListening());
  EXPECT_TRUE(hostMatch.IsSpawned());
  EXPECT_TRUE(hostMatch.IsOwner());
  EXPECT_FALSE(clientMatch.IsSpawned());

  ASSERT_TRUE(pair.StartClient());
  EXPECT_TRUE(pair.client.net.IsListening());
  // A true result from StartClient means only that the attempt began. The handshake needs frames,
  // so the connected state is awaited for up to 5 simulated seconds, about 300 frames.
  EXPECT_FALSE(pair.client.net.IsConnectedClient());
  ASSERT_TRUE(pair.StepUntil([&] { return pair.client.net.IsConnectedClient(); }, 5.0));

  // Id 0 is the host's own client and the joining one gets 1. The host hears of both, while the
  // client hears only of itself.
  EXPECT_EQ(hostNotices.events, (std::vector<std::string>{"server started", "connected 0", "connected 1"}));
  EXPECT_EQ(clientNotices.events, (std::vector<std::string>{"connected 1"}));
  EXPECT_EQ(pair.client.net.LocalClientId(), 1U);
  EXPECT_TRUE(pair.client.net.IsClient());
  EXPECT_FALSE(pair.client.net.IsServer() || pair.client.net.IsHost());
  EXPECT_EQ(pair.host.net.ConnectedClientsIds(), (std::vector<std::uint64_t>{0, 1}));
  EXPECT_EQ(pair.client.net.ConnectedClientsIds(), (std::vector<std::uint64_t>{1}));

  // The scene object is the same object on both devices, owned by the host.
  ASSERT_TRUE(clientMatch.IsSpawned());
  // clientMatch was built before the connection, so finding it spawned under the host's id shows
  // that the client adopted its own prebuilt object instead of making a second one.
  EXPECT_EQ(clientMatch.networkObject()->Id(), hostMatch.networkObject()->Id());
  EXPECT_TRUE(clientMatch.IsOwnedByServer());
  EXPECT_FALSE(clientMatch.IsOwner());
}

TEST(NetworkManagerConnection, CallsFromTheConnectedNoticeReachTheNewClient) {
  NetPair pair;
  MatchBehaviour& hostMatch = BuildMatchScene(pair.host.world);
  MatchBehaviour& clientMatch = BuildMatchScene(pair.client.world);
  pair.host.net.onClientConnected.Subscribe([&](std::uint64_t id) {
    // The notice also fires for the host's own client during StartHost, when no remote client
    // exists. The guard leaves one call, made for id 1.
    if (id != kServerClientId) hostMatch.PingClientRPC();
  });
  pair.client.net.onClientConnected.Subscribe([&](std::uint64_t) { clientMatch.CountServerRPC(5); });
  pair.Connect();
  // The result is not asserted here: on a timeout the comparisons below fail and print what did
  // arrive.
  pair.StepUntil([&] { return !clientMatch.calls.empty() && !hostMatch.counted.empty(); }, 5.0);
  EXPECT_EQ(clientMatch.calls, (std::vector<Call>{{"PingClientRPC", kServerClientId}}));
  EXPECT_EQ(hostMatch.counted, (std::vector<std::int32_t>{5}));
}

// Sends its stage size to the host as soon as it is networked, as the hoop manager does.
class StageReporter final : public NetworkBehaviour {
 public:
  // Sender ids come from the call's context, not from its arguments, so they show whom the host
  // took the caller to be.
  std::vector<std::uint64_t> reportsFrom;
  // The scene object belongs to the host, so a joining client is not its owner and needs Anyone to
  // be allowed this call.
  ServerRpc<glm::vec2> SetClientStageSizeServerRPC{
      this, "SetClientStageSizeServerRPC",
      [this](glm::vec2, const RpcContext& context) { reportsFrom.push_back(context.senderClientId); },
      RpcOwnership::Anyone};
  void OnNetworkSpawn() override {
    // The call goes out from inside the spawn callback, so the object must already be able to send
    // by then. The host's copy skips it, which leaves only remote senders in the list.
    if (!IsServer()) SetClientStageSizeServerRPC(glm::vec2(-4.0F, 4.0F));
  }
};

TEST(NetworkManagerConnection, ObjectsMayCallTheHostAsTheyAreSpawnedOnAJoiningClient) {
  NetPair pair;
  StageReporter* reporters[2] = {};
  engine::World* worlds[2] = {&pair.host.world, &pair.client.world};
  for (int i = 0; i < 2; ++i) {
    engine::GameObject& object = worlds[i]->CreateObject("HoopManager");
    // Both worlds must use the same scene object id, here 21, because it pairs two objects that
    // were built separately.
    object.AddComponent<NetworkObject>().SetSceneObjectId(21);
    reporters[i] = &object.AddComponent<StageReporter>();
  }
  pair.Connect();
  pair.StepUntil([&] { return !reporters[0]->reportsFrom.empty(); }, 5.0);
  EXPECT_EQ(reporters[0]->reportsFrom, (std::vector<std::uint64_t>{1}));
}

TEST(NetworkManagerConnection, DepartingClientIsStillListedWithItsPlayerObjectWhenReported) {
  NetPair pair;
  BuildMatchScene(pair.host.world);
  BuildMatchScene(pair.client.world);
  // A spawn message carries a template id, not the object itself, so both devices need the
  // template to build their own copy.
  pair.host.net.RegisterTemplate("ball", BuildBall);
  pair.client.net.RegisterTemplate("ball", BuildBall);
  Notices clientNotices;
  clientNotices.Watch(pair.client.net);
  pair.Connect();
  engine::GameObject* ball = pair.host.net.InstantiateTemplate("ball");
  ASSERT_NE(ball, nullptr);
  ball->GetComponent<NetworkObject>()->SpawnAsPlayerObject(1);
  // The client must really have the ball before it leaves, or its absence at the end would prove
  // nothing.
  pair.StepUntil([&] { return pair.client.net.PlayerObjectOf(1) != nullptr; }, 5.0);

  // Both flags are filled inside the notice, because the client's entry is gone once the list has
  // shrunk. Starting at false makes the test fail too if the notice never fires.
  bool listed = false;
  bool playerObjectOwnedByClient = false;
  pair.host.net.onClientDisconnected.Subscribe([&](std::uint64_t id) {
    const NetworkClient* client = pair.host.net.FindClient(id);
    listed = client != nullptr;
    playerObjectOwnedByClient = client && client->PlayerObject() && !client->PlayerObject()->IsOwnedByServer();
  });
  pair.client.net.Shutdown();
  EXPECT_FALSE(pair.client.net.IsListening());
  // A client that stops by its own choice gets no "disconnected" notice, unlike one that loses its
  // host. The stop is reported before Shutdown returns, as no frame has run yet.
  EXPECT_EQ(clientNotices.events, (std::vector<std::string>{"connected 1", "client stopped"}));
  // The one entry left is the host's own client.
  ASSERT_TRUE(pair.StepUntil([&] { return pair.host.net.ConnectedClientsList().size() == 1; }, 5.0));
  EXPECT_TRUE(listed);
  EXPECT_TRUE(playerObjectOwnedByClient);
  // The departed client's objects go with it.
  pair.Step();
  EXPECT_EQ(pair.host.world.Find("PlayerBall"), nullptr);
  EXPECT_EQ(pair.client.world.Find("PlayerBall"), nullptr);
}

TEST(NetworkManagerConnection, LosingTheHostReportsADisconnectThenAStop) {
  NetPair pair;
  BuildMatchScene(pair.host.world);
  MatchBehaviour& clientMatch = BuildMatchScene(pair.client.world);
  Notices hostNotices, clientNotices;
  pair.Connect();
  // Watching begins after Connect, so the lists hold only what the shutdown causes.
  hostNotices.Watch(pair.host.net);
  clientNotices.Watch(pair.client.net);
  pair.host.net.Shutdown();
  // The host's client half stops before its server half, both inside Shutdown. The suffix shows
  // that each notice was told the other role was running too.
  EXPECT_EQ(hostNotices.events, (std::vector<std::string>{"client stopped (host)", "server stopped (host)"}));
  ASSERT_TRUE(pair.StepUntil([&] { return !pair.client.net.IsListening(); }, 15.0));
  // The id in the notice is the client's own, not that of the host it lost.
  EXPECT_EQ(clientNotices.events, (std::vector<std::string>{"disconnected 1", "client stopped"}));
  // Scene objects stay, no longer networked, and take part again in the next session.
  EXPECT_FALSE(clientMatch.IsSpawned());
  // The same managers start again, each with a new transport, since the NetPair helpers set one on
  // every start.
  pair.Connect();
  EXPECT_TRUE(clientMatch.IsSpawned());
}

TEST(NetworkManagerConnection, TransportFailureIsReportedThenTheClientStops) {
  NetPair pair;
  Notices clientNotices;
  clientNotices.Watch(pair.client.net);
  // The start succeeds even without a host, and the failure shows only while frames run. No
  // connection ever existed, so a transport failure is reported and not a disconnect.
  ASSERT_TRUE(pair.StartClient());  // nobody hosts
  ASSERT_TRUE(pair.StepUntil([&] { return !pair.client.net.IsListening(); }, 10.0));
  EXPECT_EQ(clientNotices.events, (std::vector<std::string>{"transport failure", "client stopped"}));
}

TEST(NetworkManagerConnection, PeersThatNeverIntroduceThemselvesAreDisconnected) {
  NetPair pair;
  ASSERT_TRUE(pair.StartHost());
  // This bare transport connects but sends no handshake, so the host has to end the connection on
  // its own.
  MemoryTransport silent(pair.network, {.address = "silent", .serverAddress = "host"});
  ASSERT_TRUE(silent.StartClient());
  bool dropped = false;
  // 60 * 15 frames give the host 15 simulated seconds to lose patience.
  for (int i = 0; i < 60 * 15 && !dropped; ++i) {
    pair.Step();
    while (auto event = silent.Poll()) dropped = dropped || event->type == TransportEventType::Disconnected;
  }
  EXPECT_TRUE(dropped);
  EXPECT_EQ(pair.host.net.ConnectedClientsList().size(), 1U);
}

TEST(NetworkManagerConnection, HostEndingAClientsConnectionReportsItAsLeaving) {
  NetPair pair;
  Notices hostNotices, clientNotices;
  pair.Connect();
  hostNotices.Watch(pair.host.net);
  clientNotices.Watch(pair.client.net);
  pair.host.net.DisconnectClient(1);
  ASSERT_TRUE(pair.StepUntil([&] { return !pair.client.net.IsListening(); }, 10.0));
  // Ten more frames give a duplicate notice time to show up before the lists are compared.
  pair.Step(10);
  EXPECT_EQ(hostNotices.events, (std::vector<std::string>{"disconnected 1"}));
  EXPECT_EQ(clientNotices.events, (std::vector<std::string>{"disconnected 1", "client stopped"}));
}

TEST(NetworkManagerConnection, StartFailuresAreRefusedWithAReason) {
  NetPair pair;
  engine::log::ClearRecent();
  // The manager is called directly because pair.StartHost would set a transport first. The refusal
  // must leave it usable, as the same manager starts properly just below.
  EXPECT_FALSE(pair.host.net.StartHost());
  EXPECT_TRUE(LogHas("no transport is set"));
  ASSERT_TRUE(pair.StartHost());
  EXPECT_FALSE(pair.host.net.StartClient());
  EXPECT_TRUE(LogHas("already running as host"));
}

TEST(NetworkManagerConnection, ClientOfAnotherVersionIsRefused) {
  NetPair pair;
  NetworkConfig other;
  // The host runs with the default config, which accepts "1" from RawClient, so "2" is a mismatch.
  other.appVersion = "2";
  ASSERT_TRUE(pair.StartHost());
  engine::World strangerWorld(4);
  auto& strangerNet = strangerWorld.AddSystem<NetworkManager>(strangerWorld, other);
  strangerNet.SetTransport(std::make_unique<MemoryTransport>(
      pair.network, MemoryTransportSettings{.address = "stranger", .serverAddress = "host"}));
  bool stopped = false;
  strangerNet.onClientStopped.Subscribe([&](bool) { stopped = true; });
  ASSERT_TRUE(strangerNet.StartClient());
  for (int i = 0; i < 300 && !stopped; ++i) {
    pair.Step();
    // NetPair steps only its own two worlds. The third is advanced by hand with the same frame
    // length, or its manager would never handle the refusal.
    strangerWorld.Frame(kFrame);
  }
  EXPECT_TRUE(stopped);
  EXPECT_FALSE(strangerNet.IsConnectedClient());
  EXPECT_EQ(pair.host.net.ConnectedClientsList().size(), 1U);
}

TEST(NetworkManagerConnection, EachWorldSeesItsOwnManagerEvenInsideTheOtherWorldsScope) {
  NetPair pair;
  EXPECT_EQ(NetworkManager::Singleton(), &pair.host.net);
  NetworkManager* seenByServerStarted = nullptr;
  pair.host.net.onServerStarted.Subscribe([&] { seenByServerStarted = NetworkManager::Singleton(); });
  {
    // While this scope lives, Singleton gives the client's manager. StartHost is called inside it,
    // so the notice sees the host's manager only if the host's world becomes current while the
    // notice runs.
    const engine::World::Scope inClient(pair.client.world);
    EXPECT_EQ(NetworkManager::Singleton(), &pair.client.net);
    ASSERT_TRUE(pair.StartHost());
  }
  EXPECT_EQ(seenByServerStarted, &pair.host.net) << "a notice raised inside StartHost runs in the host's world";
}

}  // namespace
}  // namespace netcode::test
