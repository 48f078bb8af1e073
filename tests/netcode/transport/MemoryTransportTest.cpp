/*
 * Runs in-memory transports over a simulated network and checks connecting, delivery on a bad
 * link, shutdown, timeouts and the peer limit. Time moves only when a test advances the manual
 * clock, so minutes of traffic need no real waiting and a seed fixes the run. MemoryPair advances
 * the clock, polls the host and then the client, and keeps what they report in two event lists.
 * Payloads start with a number, which lets a test compare arrivals with what was sent. Connect
 * comes before any traffic, as the host's first event supplies the client's peer id.
 */
#include <gtest/gtest.h>

#include <functional>

#include "netcode/codec/ByteReader.hpp"
#include "netcode/codec/ByteWriter.hpp"
#include "support/netcode/MemoryTransport.hpp"

namespace netcode {
namespace {

using namespace std::chrono_literals;

// One host and one client on a simulated network, stepped in 5 ms ticks of simulated time.
struct MemoryPair {
  // Declaration order matters here: the network is built on the clock and both transports on the
  // network, and they are destroyed in the reverse order.
  ManualClock clock;
  MemoryNetwork network;
  MemoryTransport host;
  MemoryTransport client;
  std::vector<TransportEvent> hostEvents;
  std::vector<TransportEvent> clientEvents;

  explicit MemoryPair(LinkConditions conditions, std::uint64_t seed = 7,
                      MemoryTransportSettings base = MemoryTransportSettings{})
      : network(clock, seed, conditions), host(network, With(base, "host", "")),
        client(network, With(base, "client", "host")) {}

  static MemoryTransportSettings With(MemoryTransportSettings s, std::string address, std::string server) {
    s.address = std::move(address);
    s.serverAddress = std::move(server);
    return s;
  }

  // Both transports are drained on each tick, always in the same order. Events are kept for the
  // whole test, so conditions on them look at everything since the start, not just at the latest
  // tick.
  void Step(Duration dt = 5ms) {
    clock.Advance(dt);
    while (auto e = host.Poll()) hostEvents.push_back(std::move(*e));
    while (auto e = client.Poll()) clientEvents.push_back(std::move(*e));
  }

  // The limit is simulated time: the default 60 s is at most 12000 ticks of 5 ms. The condition is
  // tested before the first tick and once more after the last, so something already true costs no
  // time.
  bool RunUntil(const std::function<bool()>& done, Duration limit = 60s) {
    for (Duration t{0}; t < limit; t += 5ms) {
      if (done()) return true;
      Step();
    }
    return done();
  }

  // Also waits for the host's first event, because the client can be running before the host has
  // reported it and tests read hostEvents[0] straight away. It must return void, as the ASSERT
  // macros leave with a plain return.
  void Connect() {
    ASSERT_TRUE(host.StartServer());
    ASSERT_TRUE(client.StartClient());
    ASSERT_TRUE(RunUntil([&] { return host.State() == TransportState::Running &&
                                      client.State() == TransportState::Running && !hostEvents.empty(); }));
  }
};

// The number goes first so that NumberOf can read it without parsing the string behind it.
std::vector<std::uint8_t> Numbered(std::uint32_t n) {
  ByteWriter w;
  w.WriteU32(n);
  w.WriteString("payload");
  return w.Take();
}

std::uint32_t NumberOf(const TransportEvent& e) {
  ByteReader r(e.payload);
  return r.ReadU32();
}

// Keeps arrival order and repeats, so comparing the result with an expected list catches loss,
// duplication and reordering at once.
std::vector<std::uint32_t> DataNumbers(const std::vector<TransportEvent>& events, std::uint8_t channel) {
  std::vector<std::uint32_t> numbers;
  for (const auto& e : events) {
    if (e.type == TransportEventType::Data && e.channel == channel) numbers.push_back(NumberOf(e));
  }
  return numbers;
}

TEST(MemoryTransport, ConnectsAndExchangesBothWays) {
  MemoryPair pair({});
  pair.Connect();
  ASSERT_EQ(pair.hostEvents.size(), 1u);
  EXPECT_EQ(pair.hostEvents[0].type, TransportEventType::Connected);
  const PeerId clientPeer = pair.hostEvents[0].peer;
  EXPECT_EQ(clientPeer, 1u);
  ASSERT_EQ(pair.clientEvents.at(0).type, TransportEventType::Connected);
  EXPECT_EQ(pair.clientEvents[0].peer, kServerPeerId);

  EXPECT_TRUE(pair.client.Send(kServerPeerId, 0, Numbered(1), Delivery::Reliable));
  EXPECT_TRUE(pair.host.Send(clientPeer, 1, Numbered(2), Delivery::Unreliable));
  EXPECT_FALSE(pair.host.Send(clientPeer, 2, Numbered(3), Delivery::Reliable));  // no such channel
  EXPECT_FALSE(pair.host.Send(99, 0, Numbered(3), Delivery::Reliable));          // no such peer
  pair.RunUntil([&] { return DataNumbers(pair.hostEvents, 0).size() == 1 && DataNumbers(pair.clientEvents, 1).size() == 1; });
  EXPECT_EQ(DataNumbers(pair.hostEvents, 0), std::vector<std::uint32_t>{1});
  EXPECT_EQ(DataNumbers(pair.clientEvents, 1), std::vector<std::uint32_t>{2});
}

TEST(MemoryTransport, ThousandsOfReliableMessagesArriveCompleteAndInOrderOnABadLink) {
  // Loses a tenth of the datagrams, duplicates a tenth, and delays them by 100 ms with 30 ms of
  // jitter, enough to reorder messages sent 5 ms apart.
  const LinkConditions bad{0.10, 0.10, 100ms, 30ms};
  MemoryPair pair(bad, 2026);
  pair.Connect();
  const PeerId clientPeer = pair.hostEvents[0].peer;
  constexpr std::uint32_t kCount = 4000;
  std::uint32_t sent = 0;
  // A match-like load: a few dozen messages per 5 ms tick each way, unreliable noise on channel 1.
  while (sent < kCount) {
    // Twenty messages a tick spread the 4000 over 200 ticks, one simulated second. The unreliable
    // message after each batch is numbered 20, 40 and so on up to 4000.
    for (int i = 0; i < 20 && sent < kCount; ++i, ++sent) {
      ASSERT_TRUE(pair.host.Send(clientPeer, 0, Numbered(sent), Delivery::Reliable));
      ASSERT_TRUE(pair.client.Send(kServerPeerId, 0, Numbered(sent), Delivery::Reliable));
    }
    pair.host.Send(clientPeer, 1, Numbered(sent), Delivery::Unreliable);
    pair.Step();
  }
  ASSERT_TRUE(pair.RunUntil([&] {
    // Uses >= so that a surplus message ends the wait and then fails the exact comparison below,
    // instead of running into the time limit.
    return DataNumbers(pair.clientEvents, 0).size() >= kCount && DataNumbers(pair.hostEvents, 0).size() >= kCount;
  }));
  pair.RunUntil([] { return false; }, 2s);  // late duplicates must not surface either
  std::vector<std::uint32_t> expected(kCount);
  for (std::uint32_t i = 0; i < kCount; ++i) expected[i] = i;
  EXPECT_EQ(DataNumbers(pair.clientEvents, 0), expected);
  EXPECT_EQ(DataNumbers(pair.hostEvents, 0), expected);

  // Unreliable: some lost, none twice, never out of order.
  const auto unreliable = DataNumbers(pair.clientEvents, 1);
  EXPECT_GT(unreliable.size(), 0u);
  // One unreliable message went out per batch, 200 in all, so staying below that shows at least
  // one was lost and not resent.
  EXPECT_LT(unreliable.size(), kCount / 20);
  // Strictly rising numbers rule out a repeat as well as a late arrival.
  for (std::size_t i = 1; i < unreliable.size(); ++i) EXPECT_LT(unreliable[i - 1], unreliable[i]);

  EXPECT_GT(pair.network.Stats().dropped, 0u);
  EXPECT_GT(pair.network.Stats().duplicated, 0u);
  EXPECT_GT(pair.host.Retransmissions(), 0u);
  EXPECT_EQ(pair.client.State(), TransportState::Running);
}

TEST(MemoryTransport, SameSeedSameRun) {
  auto run = [](std::uint64_t seed) {
    MemoryPair pair({0.2, 0.1, 50ms, 20ms}, seed);
    pair.Connect();
    for (std::uint32_t i = 0; i < 300; ++i) pair.client.Send(kServerPeerId, 0, Numbered(i), Delivery::Reliable);
    pair.RunUntil([&] { return DataNumbers(pair.hostEvents, 0).size() == 300; });
    // Two counters stand for the whole run: one decision taken differently on loss or resending
    // would be likely to change them.
    return std::make_pair(pair.network.Stats().sent, pair.client.Retransmissions());
  };
  EXPECT_EQ(run(5), run(5));
}

TEST(MemoryTransport, ShutdownDeliversPendingReliableMessagesFirst) {
  MemoryPair pair({0.10, 0.05, 100ms, 30ms}, 11);
  pair.Connect();
  // No tick passes between these sends and the shutdown, so all 500 are still waiting when the
  // client begins to close.
  for (std::uint32_t i = 0; i < 500; ++i) pair.client.Send(kServerPeerId, 0, Numbered(i), Delivery::Reliable);
  pair.client.Shutdown();
  EXPECT_EQ(pair.client.State(), TransportState::Closing);
  EXPECT_FALSE(pair.client.Send(kServerPeerId, 0, Numbered(999), Delivery::Reliable));
  ASSERT_TRUE(pair.RunUntil([&] { return pair.client.State() == TransportState::Closed; }));
  // The client closing and the host hearing of it are separate events on a lossy link, hence a
  // second wait.
  pair.RunUntil([&] { return pair.hostEvents.back().type == TransportEventType::Disconnected; }, 15s);
  std::vector<std::uint32_t> expected(500);
  for (std::uint32_t i = 0; i < 500; ++i) expected[i] = i;
  EXPECT_EQ(DataNumbers(pair.hostEvents, 0), expected);
  EXPECT_EQ(pair.hostEvents.back().type, TransportEventType::Disconnected);
  // The shutting-down side reports nothing.
  EXPECT_EQ(pair.clientEvents.back().type, TransportEventType::Connected);
}

TEST(MemoryTransport, DisconnectPeerFlushesThenReportsOnBothSides) {
  MemoryPair pair({});
  pair.Connect();
  const PeerId clientPeer = pair.hostEvents[0].peer;
  pair.host.Send(clientPeer, 0, Numbered(5), Delivery::Reliable);
  pair.host.DisconnectPeer(clientPeer);
  pair.RunUntil([&] { return pair.client.State() == TransportState::Closed; });
  EXPECT_EQ(DataNumbers(pair.clientEvents, 0), std::vector<std::uint32_t>{5});
  EXPECT_EQ(pair.clientEvents.back().type, TransportEventType::Disconnected);
  EXPECT_EQ(pair.hostEvents.back().type, TransportEventType::Disconnected);
  EXPECT_EQ(pair.hostEvents.back().peer, clientPeer);
  // Dropping a peer must not stop the server itself.
  EXPECT_EQ(pair.host.State(), TransportState::Running);
}

TEST(MemoryTransport, NoServerIsAFailureAfterTheConnectTimeout) {
  ManualClock clock;
  MemoryNetwork network(clock, 1);
  MemoryTransportSettings settings;
  settings.address = "client";
  settings.serverAddress = "nobody";
  settings.connectTimeout = 2s;
  MemoryTransport client(network, settings);
  ASSERT_TRUE(client.StartClient());
  std::optional<TransportEvent> event;
  // Allows up to 5 s of simulated time, well past the 2 s connect timeout, and stops at the first
  // event.
  for (int i = 0; i < 1000 && !event; ++i) {
    clock.Advance(5ms);
    event = client.Poll();
  }
  ASSERT_TRUE(event);
  EXPECT_EQ(event->type, TransportEventType::Failure);
  EXPECT_NE(event->message.find("timed out"), std::string::npos);
  EXPECT_EQ(client.State(), TransportState::Closed);
  EXPECT_GE(clock.Now(), std::chrono::seconds(1002));
}

TEST(MemoryTransport, ALinkThatGoesSilentTimesOut) {
  MemoryTransportSettings settings;
  settings.peerTimeout = 3s;
  MemoryPair pair({}, 3, settings);
  pair.Connect();
  // With every datagram lost, neither side can tell the other anything, so each has to notice the
  // silence by itself.
  pair.network.SetConditions({1.0, 0, 0ms, 0ms});
  ASSERT_TRUE(pair.RunUntil([&] { return pair.client.State() == TransportState::Closed; }, 10s));
  EXPECT_EQ(pair.clientEvents.back().type, TransportEventType::Disconnected);
  // The wait above watches the client alone, so the host must have given up by that same tick.
  EXPECT_EQ(pair.hostEvents.back().type, TransportEventType::Disconnected);
}

TEST(MemoryTransport, ServerRefusesPeersBeyondItsLimit) {
  ManualClock clock;
  MemoryNetwork network(clock, 1);
  MemoryTransportSettings settings;
  settings.maxPeers = 1;
  settings.address = "host";
  MemoryTransport host(network, settings);
  settings.serverAddress = "host";
  settings.address = "a";
  MemoryTransport a(network, settings);
  settings.address = "b";
  MemoryTransport b(network, settings);
  ASSERT_TRUE(host.StartServer());
  ASSERT_TRUE(a.StartClient());
  std::vector<TransportEvent> bEvents;
  for (int i = 0; i < 200; ++i) {
    clock.Advance(5ms);
    while (host.Poll()) {}
    while (a.Poll()) {}
    // The second client starts about 50 ms in, once the first has had time to take the single
    // place.
    if (i == 10) {
      ASSERT_TRUE(b.StartClient());
    }
    if (i > 10) {
      while (auto e = b.Poll()) bEvents.push_back(*e);
    }
  }
  EXPECT_EQ(a.State(), TransportState::Running);
  // Exactly one event also means the refused client never saw a Connected before its failure.
  ASSERT_EQ(bEvents.size(), 1u);
  EXPECT_EQ(bEvents[0].type, TransportEventType::Failure);
  EXPECT_NE(bEvents[0].message.find("refused"), std::string::npos);
}

}  // namespace
}  // namespace netcode
