// Whatever a peer sends, a device drops what it cannot use, logs it, and goes on working.

#include <random>

#include <gtest/gtest.h>

#include "NetFixture.hpp"
#include "TestBehaviours.hpp"

namespace netcode::test {
namespace {

// Sends a host and a client messages that no well-behaved peer would send, and checks that they
// are dropped and counted, change no game state and leave honest traffic working. Against the
// host, a RawClient joins properly and then sends raw bytes; against the client, a bare
// MemoryTransport plays the host. Tests compare messagesDropped before and after, with frames in
// between because delivery takes time. Mutate damages a copy of a valid message using a seeded
// generator, so a failing run can be repeated. The last test checks that calls made just before a
// shutdown still arrive over a lossy link.
std::vector<std::uint8_t> Mutate(std::vector<std::uint8_t> bytes, std::mt19937& random) {
  switch (random() % 4) {
    // The modulus is size + 1, so a 10-byte message ends up with 0 to 10 bytes. At 10 it is
    // unchanged and still valid.
    case 0: bytes.resize(random() % (bytes.size() + 1)); break;  // truncated
    // Flips a single bit: a draw of 3 gives the mask 8. The input must not be empty, here and in
    // the next case, because the index is taken modulo the size.
    case 1: bytes[random() % bytes.size()] ^= static_cast<std::uint8_t>(1U << (random() % 8)); break;
    // The new byte always lands before an existing one; the default case covers the end.
    case 2: bytes.insert(bytes.begin() + static_cast<long>(random() % bytes.size()), static_cast<std::uint8_t>(random())); break;
    default: bytes.push_back(static_cast<std::uint8_t>(random())); break;  // trailing
  }
  return bytes;
}

TEST(MalformedMessages, HostDropsWhatAClientMustNotSendAndKeepsServing) {
  NetPair pair;
  MatchBehaviour& hostMatch = BuildMatchScene(pair.host.world);
  MatchBehaviour& clientMatch = BuildMatchScene(pair.client.world);
  pair.Connect();
  // The rogue completes a real handshake first, so what follows tests how the host treats a joined
  // client and not a stranger.
  RawClient rogue(pair, "rogue");
  ASSERT_TRUE(rogue.Join());
  // These are the real ids of the host's object, so most messages below are wrong only in the one
  // point their note names.
  const NetworkObjectId id = hostMatch.networkObject()->Id();
  const std::uint16_t behaviour = hostMatch.BehaviourIndex();
  const std::uint16_t count = hostMatch.CountServerRPC.Id();

  const std::vector<std::vector<std::uint8_t>> refused = {
      {},
      {0xFF, 0xFF, 0xFF},
      EncodeMessage(RpcMessage{id, behaviour, count, {Value{std::string("three")}}}),      // wrong type
      EncodeMessage(RpcMessage{id, behaviour, count, {}}),                                 // too few
      EncodeMessage(RpcMessage{id, behaviour, count, {Value{1}, Value{2}}}),                // too many
      EncodeMessage(RpcMessage{id, behaviour, 999, {}}),                                    // no such call
      EncodeMessage(RpcMessage{id, 77, 0, {}}),                                             // no such behaviour
      EncodeMessage(RpcMessage{4242, 0, 0, {}}),                                            // no such object
      EncodeMessage(RpcMessage{id, behaviour, hostMatch.CountClientRPC.Id(), {Value{1}}}),  // runs on clients only
      EncodeMessage(VariableUpdateMessage{id, behaviour, 0, Value{5}}),                     // host-written
      EncodeMessage(VariableUpdateMessage{id, behaviour, 1, Value{1}}),                     // owner-written, wrong type
      EncodeMessage(SpawnMessage{.objectId = 99, .templateId = 1}),                        // only the host spawns
      EncodeMessage(DespawnMessage{id, true}),
      EncodeMessage(HandshakeMessage{"1", 1}),  // a second handshake
  };
  const std::uint64_t before = pair.host.net.Stats().messagesDropped;
  for (const auto& bytes : refused) rogue.Send(bytes);
  rogue.Step(60);
  // All 14 messages must be counted, the empty one included, and none twice.
  EXPECT_EQ(pair.host.net.Stats().messagesDropped - before, refused.size());
  EXPECT_TRUE(hostMatch.counted.empty());
  // This is the variable's starting value; an update to 5 was among the refused messages.
  EXPECT_EQ(hostMatch.ballTypeID.Value(), -1);
  EXPECT_TRUE(LogHas("Dropped"));

  // A stream of damaged copies of valid messages: none may crash the host or run anything twisted.
  std::mt19937 random(5);
  const std::vector<std::vector<std::uint8_t>> valid = {
      EncodeMessage(RpcMessage{id, behaviour, hostMatch.UpdateScoreServerRPC.Id(), {Value{std::uint64_t{9}}, Value{1}}}),
      EncodeMessage(RpcMessage{id, behaviour, hostMatch.SetHostNameServerRPC.Id(), {Value{std::string("x")}}}),
      EncodeMessage(TransformSyncMessage{id, 5, TransformSyncMessage::kAll, {}, {}, {}}),
  };
  // No exact drop count is expected from this loop, since some mutated copies remain valid. A
  // frame runs after the first send and then after every hundredth, 30 in all, and the 120 frames
  // afterwards let the rest arrive.
  for (int i = 0; i < 3000; ++i) {
    rogue.Send(Mutate(valid[static_cast<std::size_t>(i) % valid.size()], random));
    if (i % 100 == 0) rogue.Step(1);
  }
  rogue.Step(120);

  // The honest client is still served.
  clientMatch.CountServerRPC(1);
  pair.StepUntil([&] { return !hostMatch.counted.empty(); }, 5.0);
  // The list was empty before the stream, so a single entry also shows that no damaged message ran
  // CountServerRPC.
  EXPECT_EQ(hostMatch.counted, (std::vector<std::int32_t>{1}));
  // SetHostNameServerRPC accepts only the owner, which the rogue is not, so even an undamaged copy
  // must be refused.
  EXPECT_TRUE(hostMatch.lastText.empty());
}

// Refusals a client can repeat at will are counted in full but logged like every other drop: the first
// ones, then one in a great many, so a flood cannot push everything else out of the log.
TEST(MalformedMessages, AFloodOfRefusedWritesAndCallsIsLoggedSparingly) {
  NetPair pair;
  MatchBehaviour& hostMatch = BuildMatchScene(pair.host.world);
  BuildMatchScene(pair.client.world);
  pair.Connect();
  RawClient rogue(pair, "rogue");
  ASSERT_TRUE(rogue.Join());
  const NetworkObjectId id = hostMatch.networkObject()->Id();
  const std::uint16_t behaviour = hostMatch.BehaviourIndex();
  // Pairs a message with a fragment of the log line its refusal writes, by which the lines are
  // counted.
  struct Flood {
    const char* logged;
    std::vector<std::uint8_t> message;
  };
  const std::vector<Flood> floods = {
      {"may not be written", EncodeMessage(VariableUpdateMessage{id, behaviour, 0, Value{5}})},
      {"Only the owner can invoke", EncodeMessage(RpcMessage{id, behaviour, hostMatch.SetHostNameServerRPC.Id(), {Value{std::string("x")}}})},
  };
  constexpr int kSent = 600;
  for (const auto& flood : floods) {
    SCOPED_TRACE(flood.logged);
    // Cleared for each flood, so the lines counted below belong to this one alone.
    engine::log::ClearRecent();
    const std::uint64_t before = pair.host.net.Stats().messagesDropped;
    for (int i = 0; i < kSent; ++i) {
      rogue.Send(flood.message);
      if (i % 100 == 0) rogue.Step(1);
    }
    rogue.Step(60);
    EXPECT_EQ(pair.host.net.Stats().messagesDropped - before, static_cast<std::uint64_t>(kSent));
    long lines = 0;
    for (const auto& line : engine::log::Recent()) lines += line.find(flood.logged) != std::string::npos ? 1 : 0;
    // The counter must show all 600 refusals while the log may hold at most 50 lines about them.
    // The bound is loose, so the exact logging rate can change without breaking the test.
    EXPECT_LE(lines, 50) << "every refusal was logged";
  }
  EXPECT_TRUE(hostMatch.lastText.empty());
}

TEST(MalformedMessages, ClientDropsWhatAHostMustNotSend) {
  NetPair pair;
  MatchBehaviour& clientMatch = BuildMatchScene(pair.client.world);
  // A host that speaks by hand.
  MemoryTransport host(pair.network, {.address = "host"});
  ASSERT_TRUE(host.StartServer());
  ASSERT_TRUE(pair.StartClient());
  // Runs 30 frames, half a simulated second, and hands over each message that decodes; connection
  // events are skipped.
  auto pump = [&](const std::function<void(const NetMessage&)>& onMessage) {
    for (int i = 0; i < 30; ++i) {
      pair.Step();
      while (auto event = host.Poll()) {
        if (event->type != TransportEventType::Data) continue;
        if (auto message = DecodeMessage(event->payload)) onMessage(message.Value());
      }
    }
  };
  auto send = [&](const NetMessage& message) { host.Send(1, 0, EncodeMessage(message), Delivery::Reliable); };
  // Plays the host's side of joining: accept the client as 1 and echo its nonce, spawn the scene
  // object as id 3, then report the scene ready.
  pump([&](const NetMessage& message) {
    if (const auto* hello = std::get_if<HandshakeMessage>(&message)) {
      send(HandshakeAcceptMessage{1, 0, hello->nonce});
      send(SpawnMessage{.objectId = 3, .sceneObjectId = kMatchSceneId});
      send(SceneReadyMessage{1});
    }
  });
  ASSERT_TRUE(pair.client.net.IsConnectedClient());
  ASSERT_TRUE(clientMatch.IsSpawned());

  const std::uint64_t before = pair.client.net.Stats().messagesDropped;
  send(RpcMessage{3, 0, clientMatch.CountServerRPC.Id(), {Value{1}}});           // runs on the host only
  send(RpcMessage{3, 0, clientMatch.CountClientRPC.Id(), {Value{1.0F}}});        // wrong type
  send(SpawnMessage{.objectId = 3, .sceneObjectId = kMatchSceneId});            // spawned already
  send(SpawnMessage{.objectId = 8, .templateId = 12345});                      // unknown template
  send(DespawnMessage{77, true});
  // A second accept would renumber the client to 5 if it were taken; the id check below expects 1.
  send(HandshakeAcceptMessage{5, 0, 1});
  send(HandshakeMessage{"1", 2});
  host.Send(1, 0, std::vector<std::uint8_t>{1, 4, 0x80}, Delivery::Reliable);  // truncated
  pump([](const NetMessage&) {});
  EXPECT_EQ(pair.client.net.Stats().messagesDropped - before, 8U);
  EXPECT_TRUE(clientMatch.counted.empty() && clientMatch.broadcastCounts.empty());
  EXPECT_EQ(pair.client.net.LocalClientId(), 1U);

  // The call refused above with 1.0F now carries an integer and runs, so the earlier drops did not
  // harm the connection.
  send(RpcMessage{3, 0, clientMatch.CountClientRPC.Id(), {Value{6}}});
  pump([](const NetMessage&) {});
  EXPECT_EQ(clientMatch.broadcastCounts, (std::vector<std::int32_t>{6}));
}

TEST(Shutdown, PendingReliableCallsAreDeliveredBeforeTheConnectionCloses) {
  LinkConditions conditions;
  // With a fifth of the traffic lost, some calls can be expected to need sending again before all
  // 20 arrive.
  conditions.lossRate = 0.2;
  conditions.delay = std::chrono::milliseconds(100);
  NetPair pair(conditions, 3);
  MatchBehaviour& hostMatch = BuildMatchScene(pair.host.world);
  MatchBehaviour& clientMatch = BuildMatchScene(pair.client.world);
  pair.Connect();
  for (int i = 0; i < 20; ++i) clientMatch.CountServerRPC(i);
  // No frame has run since the calls were made, so none has arrived yet. Shutdown must keep the
  // link going until they are delivered.
  pair.client.net.Shutdown();
  pair.StepUntil([&] { return hostMatch.counted.size() == 20; }, 10.0);
  EXPECT_EQ(hostMatch.counted.size(), 20U);
}

}  // namespace
}  // namespace netcode::test
