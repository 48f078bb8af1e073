/*
 * Checks EnetTransport over real loopback sockets: connecting, ordered reliable delivery, flushing
 * on shutdown, disconnection and start or connect failures. PollUntil drives the transports from
 * the test thread and gathers each one's events in its own list, which the tests then inspect.
 * Servers ask for port 0 and clients are built from BoundPort, so a server has to be started
 * before its client is constructed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "netcode/transport/EnetTransport.hpp"

namespace netcode {
namespace {

using namespace std::chrono_literals;

// Real ENet on 127.0.0.1; every wait is bounded.
bool PollUntil(std::initializer_list<Transport*> transports, std::vector<std::vector<TransportEvent>*> sinks,
               const std::function<bool()>& done, Duration limit = 5s) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    // Pairs each transport with the sink at the same position, so the two lists must have the same
    // length and order.
    std::size_t i = 0;
    for (Transport* t : transports) {
      while (auto e = t->Poll()) sinks[i]->push_back(std::move(*e));
      ++i;
    }
    // Asked only after every transport has been drained, so the condition sees a whole round of
    // events.
    if (done()) return true;
    // Real packets need real time; the short sleep avoids spinning a core.
    std::this_thread::sleep_for(1ms);
  }
  // One last look, since the time may run out during the sleep.
  return done();
}

// Port 0 lets the system pick a free port, so test runs do not clash over a fixed one.
EnetTransportSettings Loopback(std::uint16_t port = 0) {
  EnetTransportSettings s;
  s.address = "127.0.0.1";
  s.port = port;
  return s;
}

// The comparison adds 1 for a data event and 0 for any other.
std::size_t CountData(const std::vector<TransportEvent>& events) {
  std::size_t n = 0;
  for (const auto& e : events) n += e.type == TransportEventType::Data;
  return n;
}

TEST(EnetTransport, DefaultPortIs7777) { EXPECT_EQ(EnetTransportSettings{}.port, 7777); }

TEST(EnetTransport, LoopbackConnectReliableInOrderAndFlushOnShutdown) {
  EnetTransport server(Loopback());
  ASSERT_TRUE(server.StartServer()) << server.LastError();
  ASSERT_NE(server.BoundPort(), 0);
  EnetTransport client(Loopback(server.BoundPort()));
  ASSERT_TRUE(client.StartClient()) << client.LastError();
  std::vector<TransportEvent> serverEvents, clientEvents;
  // The two ends finish connecting at different moments, so both are awaited.
  ASSERT_TRUE(PollUntil({&server, &client}, {&serverEvents, &clientEvents},
                        [&] { return !serverEvents.empty() && client.State() == TransportState::Running; }));
  ASSERT_EQ(serverEvents[0].type, TransportEventType::Connected);
  const PeerId peer = serverEvents[0].peer;
  EXPECT_EQ(peer, 1u);

  constexpr int kCount = 2000;
  for (int i = 0; i < kCount; ++i) {
    // Low byte first: 1999 becomes 207 and 7, and 207 + 7 * 256 gives 1999 again. Two bytes are
    // enough for 2000 numbers.
    const std::uint8_t bytes[4] = {std::uint8_t(i), std::uint8_t(i >> 8), 0, 0};
    ASSERT_TRUE(client.Send(kServerPeerId, 0, bytes, Delivery::Reliable));
  }
  EXPECT_TRUE(server.Send(peer, 1, std::vector<std::uint8_t>{9}, Delivery::Unreliable));
  EXPECT_FALSE(server.Send(peer, 5, std::vector<std::uint8_t>{9}, Delivery::Reliable));
  // Shut the client down at once: the pending messages still arrive before its disconnection.
  client.Shutdown();
  // The client reaching Closed is not enough: the server must also have read the disconnection,
  // which has to be its last event, after all data.
  ASSERT_TRUE(PollUntil({&server, &client}, {&serverEvents, &clientEvents}, [&] {
    return client.State() == TransportState::Closed &&
           serverEvents.back().type == TransportEventType::Disconnected;
  }));
  std::vector<int> numbers;
  for (const auto& e : serverEvents) {
    if (e.type == TransportEventType::Data) numbers.push_back(e.payload[0] | (e.payload[1] << 8));
  }
  // Stops here on a wrong count, so the loop below cannot index past the end.
  ASSERT_EQ(numbers.size(), std::size_t(kCount));
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(numbers[i], i);
  EXPECT_EQ(serverEvents.back().peer, peer);
}

TEST(EnetTransport, ServerDisconnectingAPeerEndsTheClient) {
  EnetTransport server(Loopback());
  ASSERT_TRUE(server.StartServer());
  EnetTransport client(Loopback(server.BoundPort()));
  ASSERT_TRUE(client.StartClient());
  std::vector<TransportEvent> serverEvents, clientEvents;
  ASSERT_TRUE(PollUntil({&server, &client}, {&serverEvents, &clientEvents},
                        [&] { return !serverEvents.empty() && client.State() == TransportState::Running; }));
  server.Send(serverEvents[0].peer, 0, std::vector<std::uint8_t>{1, 2, 3}, Delivery::Reliable);
  // Called straight after the send, so the message is delivered only if disconnecting flushes it
  // first.
  server.DisconnectPeer(serverEvents[0].peer);
  ASSERT_TRUE(PollUntil({&server, &client}, {&serverEvents, &clientEvents},
                        [&] { return client.State() == TransportState::Closed; }));
  EXPECT_EQ(CountData(clientEvents), 1u);
  EXPECT_EQ(clientEvents.back().type, TransportEventType::Disconnected);
}

TEST(EnetTransport, NoServerIsAFailureAfterTheTimeout) {
  // Find a free port by binding one and closing it again.
  std::uint16_t port = 0;
  {
    // The probe is destroyed at the end of this block, which frees its port before the client
    // tries it.
    EnetTransport probe(Loopback());
    ASSERT_TRUE(probe.StartServer());
    port = probe.BoundPort();
  }
  EnetTransportSettings settings = Loopback(port);
  // Well below PollUntil's 5 s limit, so the transport gives up before the test does.
  settings.connectTimeout = 300ms;
  EnetTransport client(settings);
  // Starting succeeds even with nobody listening; the failure comes later as an event.
  ASSERT_TRUE(client.StartClient());
  std::vector<TransportEvent> events;
  ASSERT_TRUE(PollUntil({&client}, {&events}, [&] { return !events.empty(); }));
  EXPECT_EQ(events[0].type, TransportEventType::Failure);
  EXPECT_EQ(client.State(), TransportState::Closed);
}

TEST(EnetTransport, ASecondServerOnTheSamePortFailsToStart) {
  EnetTransport first(Loopback());
  ASSERT_TRUE(first.StartServer());
  // The first server is still alive here and holds the port.
  EnetTransport second(Loopback(first.BoundPort()));
  EXPECT_FALSE(second.StartServer());
  EXPECT_FALSE(second.LastError().empty());
}

}  // namespace
}  // namespace netcode
