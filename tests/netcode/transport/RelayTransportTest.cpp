/*
 * Connects two RelayTransports through a relay server running on its own thread, so these tests
 * spend real time and wait with deadlines. RelayMatch goes through the online services first: sign
 * in, allocate, fetch a join code and join, ending with connection data for each side. A test
 * hands that data to its transports, starts the host, waits until it is Running and then starts
 * the client. Pump polls the services and transports meanwhile and files each transport's events
 * in its own list. The tests cover ordered delivery, id wrap, leaving, timeouts and refused
 * settings.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "netcode/transport/RelayTransport.hpp"
#include "relay/RelayServerThread.hpp"
#include "sdk/online/RelayOnlineServices.hpp"
#include "sdk/online/RelaySettings.hpp"

namespace netcode {
namespace {

using namespace std::chrono_literals;
using sdk::online::OnlineResult;

// Holds plain pointers and owns nothing: the services, transports and event lists must outlive it.
// A transport left out of the list is not polled, which one test uses to play a dead device.
struct Pump {
  std::vector<sdk::online::OnlineServices*> services;
  std::vector<std::pair<Transport*, std::vector<TransportEvent>*>> transports;

  // The limit is wall-clock time. Each round polls before it asks, so the condition sees events
  // that have just arrived, and a last check after the deadline covers a change made in the final
  // round.
  bool Until(const std::function<bool()>& done, std::chrono::milliseconds limit = 5000ms) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
      for (auto* s : services) s->Poll();
      for (auto& [t, sink] : transports) {
        while (auto e = t->Poll()) sink->push_back(std::move(*e));
      }
      if (done()) return true;
      // A short sleep leaves the processor to the relay's thread without adding much delay to each
      // round trip.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return done();
  }
};

// A host and a client signed in to one relay, the client joined to the host's allocation.
relay::RelayServerSettings Roomy() {
  // These tests send bursts far above a game's rate; the limits have their own tests.
  relay::RelayServerSettings settings = relay::test::RelayServerThread::Defaults();
  // The first test alone queues 1000 messages each way before it polls, so a game-sized burst
  // limit would interfere with what is being tested.
  settings.config.packetBurst = 10000;
  return settings;
}

struct RelayMatch {
  explicit RelayMatch(relay::RelayServerSettings settings = Roomy()) : relay(std::move(settings)) { Prepare(); }

  // Must stay the first member: the two services take its address while they are being built, and
  // it has to outlive them on destruction.
  relay::test::RelayServerThread relay;
  sdk::online::RelayOnlineServices hostServices{{relay.Address()}};
  sdk::online::RelayOnlineServices clientServices{{relay.Address()}};
  RelayServerData hostData, clientData;
  std::string joinCode;

  // Each request answers through a callback that fills a local captured by reference, so every
  // step pumps until its answer is in. The order is fixed, since each step needs the previous
  // result: the allocation id gives the join code, and the join code gives the client's
  // allocation.
  void Prepare() {
    Pump pump{{&hostServices, &clientServices}, {}};
    int initialized = 0;
    hostServices.Initialize([&](const sdk::online::OnlineError&) { ++initialized; });
    clientServices.Initialize([&](const sdk::online::OnlineError&) { ++initialized; });
    pump.Until([&] { return initialized == 2; });
    int signedIn = 0;
    // Adds 1 for a success and 0 for a failure, so the wait for 2 ends early only if both sides
    // signed in.
    hostServices.SignInAnonymously([&](const OnlineResult<std::string>& r) { signedIn += r.Ok(); });
    clientServices.SignInAnonymously([&](const OnlineResult<std::string>& r) { signedIn += r.Ok(); });
    pump.Until([&] { return signedIn == 2; });
    std::optional<sdk::online::Allocation> allocation;
    hostServices.CreateAllocation(1, [&](const OnlineResult<sdk::online::Allocation>& r) { allocation = r.value; });
    pump.Until([&] { return allocation.has_value(); });
    hostServices.GetJoinCode(allocation->allocationId, [&](const OnlineResult<std::string>& r) { joinCode = *r.value; });
    pump.Until([&] { return !joinCode.empty(); });
    std::optional<sdk::online::JoinAllocation> joined;
    clientServices.JoinAllocation(joinCode, [&](const OnlineResult<sdk::online::JoinAllocation>& r) { joined = r.value; });
    pump.Until([&] { return joined.has_value(); });
    // Each side's data carries the token of its own session. The relay tells the two apart by it,
    // as the forged-settings test shows.
    hostData = sdk::online::MakeRelayServerData(*allocation, hostServices.SessionToken(), "udp");
    clientData = sdk::online::MakeRelayServerData(*joined, clientServices.SessionToken(), "udp");
  }
};

// Counts data on all channels together, which matters where a test also sends on channel 1.
std::size_t CountData(const std::vector<TransportEvent>& events) {
  std::size_t n = 0;
  for (const auto& e : events) n += e.type == TransportEventType::Data;
  return n;
}

TEST(RelayTransport, HostAndClientTalkThroughTheRelayReliablyAndInOrder) {
  RelayMatch match;
  RelayTransport host, client;
  host.SetRelayServerData(match.hostData);
  client.SetRelayServerData(match.clientData);
  // The refusal must leave the transport usable, as the same object is started as a client further
  // down.
  EXPECT_FALSE(client.StartServer());  // a joined allocation cannot host
  ASSERT_TRUE(host.StartServer()) << host.LastError();
  std::vector<TransportEvent> hostEvents, clientEvents;
  Pump pump{{}, {{&host, &hostEvents}, {&client, &clientEvents}}};
  ASSERT_TRUE(pump.Until([&] { return host.State() == TransportState::Running; }));
  ASSERT_TRUE(client.StartClient()) << client.LastError();
  ASSERT_TRUE(pump.Until([&] { return !hostEvents.empty() && client.State() == TransportState::Running; }));
  ASSERT_EQ(hostEvents[0].type, TransportEventType::Connected);
  const PeerId peer = hostEvents[0].peer;
  EXPECT_NE(peer, kServerPeerId);
  ASSERT_EQ(clientEvents.at(0).type, TransportEventType::Connected);

  constexpr int kCount = 1000;
  for (int i = 0; i < kCount; ++i) {
    // The number is split low byte first, because 1000 does not fit in one byte: 300 becomes 44
    // and 1, and 44 | (1 << 8) gives 300 again on arrival.
    const std::uint8_t bytes[2] = {std::uint8_t(i), std::uint8_t(i >> 8)};
    ASSERT_TRUE(client.Send(kServerPeerId, 0, bytes, Delivery::Reliable));
    ASSERT_TRUE(host.Send(peer, 0, bytes, Delivery::Reliable));
  }
  host.Send(peer, 1, std::vector<std::uint8_t>{7}, Delivery::Unreliable);
  // The host can get exactly 1000, but the client may also receive the single unreliable message,
  // making 1001, so its side uses >=.
  ASSERT_TRUE(pump.Until([&] { return CountData(hostEvents) == kCount && CountData(clientEvents) >= kCount; }));
  int expected = 0;
  for (const auto& e : hostEvents) {
    if (e.type != TransportEventType::Data) continue;
    EXPECT_EQ(e.peer, peer);
    EXPECT_EQ(e.payload[0] | (e.payload[1] << 8), expected++);
  }
  expected = 0;
  for (const auto& e : clientEvents) {
    // The channel 1 message has a one-byte payload and no place in the sequence, so it is skipped
    // before the second byte is read.
    if (e.type != TransportEventType::Data || e.channel != 0) continue;
    EXPECT_EQ(e.payload[0] | (e.payload[1] << 8), expected++);
  }
}

// The four connections (two service clients, two transports) take the ids around the 32-bit wrap:
// neither 0, which the relay takes for "no connection", nor a live one may be handed out again.
TEST(RelayTransport, HostAndClientStillTalkWhenConnectionIdsWrap) {
  relay::RelayServerSettings settings = Roomy();
  // Counting up from here, the two service clients take 0xFFFFFFFE and 0xFFFFFFFF. The wrap then
  // falls on the host's transport, which has to get 1 instead of 0.
  settings.firstConnectionId = 0xFFFFFFFE;
  RelayMatch match(settings);
  // Preparing the match already used the first two ids, so a missing join code points at the
  // service connections rather than the transports.
  ASSERT_FALSE(match.joinCode.empty());
  RelayTransport host, client;
  host.SetRelayServerData(match.hostData);
  client.SetRelayServerData(match.clientData);
  std::vector<TransportEvent> hostEvents, clientEvents;
  Pump pump{{}, {{&host, &hostEvents}, {&client, &clientEvents}}};
  ASSERT_TRUE(host.StartServer());
  ASSERT_TRUE(pump.Until([&] { return host.State() == TransportState::Running; })) << host.LastError();
  ASSERT_TRUE(client.StartClient());
  ASSERT_TRUE(pump.Until([&] { return client.State() == TransportState::Running && !hostEvents.empty(); }))
      << client.LastError();
  const PeerId peer = hostEvents[0].peer;
  ASSERT_TRUE(client.Send(kServerPeerId, 0, std::vector<std::uint8_t>{1}, Delivery::Reliable));
  ASSERT_TRUE(host.Send(peer, 0, std::vector<std::uint8_t>{2}, Delivery::Reliable));
  EXPECT_TRUE(pump.Until([&] { return CountData(hostEvents) == 1 && CountData(clientEvents) == 1; }));
}

TEST(RelayTransport, ClientShutdownFlushesAndTheHostSeesItLeave) {
  RelayMatch match;
  RelayTransport host, client;
  host.SetRelayServerData(match.hostData);
  client.SetRelayServerData(match.clientData);
  std::vector<TransportEvent> hostEvents, clientEvents;
  Pump pump{{}, {{&host, &hostEvents}, {&client, &clientEvents}}};
  ASSERT_TRUE(host.StartServer());
  ASSERT_TRUE(pump.Until([&] { return host.State() == TransportState::Running; }));
  ASSERT_TRUE(client.StartClient());
  ASSERT_TRUE(pump.Until([&] { return client.State() == TransportState::Running && !hostEvents.empty(); }));
  // The parentheses matter: (50, 1) is fifty bytes of value 1, while braces would make a two-byte
  // payload.
  for (int i = 0; i < 300; ++i) client.Send(kServerPeerId, 0, std::vector<std::uint8_t>(50, 1), Delivery::Reliable);
  // Nothing has been polled since the sends, so closing must first get all 300 messages through.
  // The host's count below depends on that.
  client.Shutdown();
  ASSERT_TRUE(pump.Until([&] {
    // Reading back() is fine here because the host's list was seen to be non-empty before the
    // sends.
    return client.State() == TransportState::Closed && hostEvents.back().type == TransportEventType::Disconnected;
  }));
  EXPECT_EQ(CountData(hostEvents), 300u);
  EXPECT_EQ(host.State(), TransportState::Running);
}

TEST(RelayTransport, WhenTheHostLeavesTheClientIsDisconnected) {
  RelayMatch match;
  RelayTransport host, client;
  host.SetRelayServerData(match.hostData);
  client.SetRelayServerData(match.clientData);
  std::vector<TransportEvent> hostEvents, clientEvents;
  Pump pump{{}, {{&host, &hostEvents}, {&client, &clientEvents}}};
  ASSERT_TRUE(host.StartServer());
  ASSERT_TRUE(pump.Until([&] { return host.State() == TransportState::Running; }));
  ASSERT_TRUE(client.StartClient());
  ASSERT_TRUE(pump.Until([&] { return client.State() == TransportState::Running && !hostEvents.empty(); }));
  host.Send(hostEvents[0].peer, 0, std::vector<std::uint8_t>{1, 2}, Delivery::Reliable);
  // Called right after the send, so the client must receive the message before it learns that the
  // host has left.
  host.Shutdown();
  // The host closes once its last reliable message is acknowledged, which can be after the client
  // already heard the disconnection.
  ASSERT_TRUE(pump.Until([&] { return client.State() == TransportState::Closed && host.State() == TransportState::Closed; }));
  EXPECT_EQ(CountData(clientEvents), 1u);
  EXPECT_EQ(clientEvents.back().type, TransportEventType::Disconnected);
}

TEST(RelayTransport, HostCanDisconnectItsClient) {
  RelayMatch match;
  RelayTransport host, client;
  host.SetRelayServerData(match.hostData);
  client.SetRelayServerData(match.clientData);
  std::vector<TransportEvent> hostEvents, clientEvents;
  Pump pump{{}, {{&host, &hostEvents}, {&client, &clientEvents}}};
  ASSERT_TRUE(host.StartServer());
  ASSERT_TRUE(pump.Until([&] { return host.State() == TransportState::Running; }));
  ASSERT_TRUE(client.StartClient());
  ASSERT_TRUE(pump.Until([&] { return client.State() == TransportState::Running && !hostEvents.empty(); }));
  // The client never asks to leave here; it has to close because of the host's request, and the
  // host must report the departure too.
  host.DisconnectPeer(hostEvents[0].peer);
  ASSERT_TRUE(pump.Until([&] {
    return client.State() == TransportState::Closed && hostEvents.back().type == TransportEventType::Disconnected;
  }));
}

TEST(RelayTransport, AHostWaitingForItsFriendMayBeQuietLongButAPlayerInAMatchIsMissedSoon) {
  relay::RelayServerSettings settings = Roomy();
  settings.peerTimeout = 1500ms;  // three of the match's beats, for a loaded machine
  // The two limits lie far apart so that the waits below can tell which one the relay applied.
  settings.idlePeerTimeout = 30s;
  RelayMatch match(settings);
  RelayTransport host, client;
  host.SetRelayServerData(match.hostData);
  client.SetRelayServerData(match.clientData);
  std::vector<TransportEvent> hostEvents, clientEvents;
  Pump pump{{}, {{&host, &hostEvents}, {&client, &clientEvents}}};
  ASSERT_TRUE(host.StartServer());
  ASSERT_TRUE(pump.Until([&] { return host.State() == TransportState::Running; }));
  // Not even acknowledging anything for longer than twice a match's limit.
  std::this_thread::sleep_for(4s);
  ASSERT_TRUE(client.StartClient());
  ASSERT_TRUE(pump.Until([&] { return client.State() == TransportState::Running && !hostEvents.empty(); }))
      << "the waiting host was let go";
  EXPECT_EQ(hostEvents[0].type, TransportEventType::Connected);

  // In the match, the client's device dies: the host hears so on the match's limit, not the idle one.
  Pump hostOnly{{}, {{&host, &hostEvents}}};
  // The client object still exists but is no longer polled, so it falls silent without a goodbye.
  // The 8 s allowed is more than the 1.5 s limit and much less than 30 s, so passing shows that
  // the shorter one was used.
  EXPECT_TRUE(hostOnly.Until([&] { return hostEvents.back().type == TransportEventType::Disconnected; }, 8000ms));
  EXPECT_EQ(host.State(), TransportState::Running) << "the host itself keeps the match's beat";
}

TEST(RelayTransport, ForgedOrUnreachableSettingsFail) {
  RelayMatch match;
  RelayTransport host;
  RelayServerData forged = match.hostData;
  // The allocation is still the host's, but the token now belongs to the client's session, so the
  // two do not match.
  forged.sessionToken = match.clientData.sessionToken;  // the client pretending to be the host
  host.SetRelayServerData(forged);
  std::vector<TransportEvent> events;
  Pump pump{{}, {{&host, &events}}};
  // Starting succeeds because the mismatch comes to light only when the relay answers; the failure
  // then arrives as an event.
  ASSERT_TRUE(host.StartServer());
  ASSERT_TRUE(pump.Until([&] { return !events.empty(); }));
  EXPECT_EQ(events[0].type, TransportEventType::Failure);
  EXPECT_NE(events[0].message.find("unauthorized"), std::string::npos) << events[0].message;

  RelayServerData wrongType = match.hostData;
  wrongType.connectionType = "dtls";
  RelayTransport other;
  other.SetRelayServerData(wrongType);
  // An unsupported connection type is refused at once by the return value, with no need to poll.
  EXPECT_FALSE(other.StartServer());

  RelayServerData gone = match.hostData;
  // This ends the relay for the whole match, so it has to come after the cases that need an answer
  // from it.
  match.relay.StopNow();
  RelayTransportSettings settings;
  // Keeps the wait for a silent relay short and well inside the pump's 5 s limit, so the
  // transport's own timeout is what ends it.
  settings.connectTimeout = 300ms;
  RelayTransport late(settings);
  late.SetRelayServerData(gone);
  std::vector<TransportEvent> lateEvents;
  Pump latePump{{}, {{&late, &lateEvents}}};
  ASSERT_TRUE(late.StartServer());
  ASSERT_TRUE(latePump.Until([&] { return !lateEvents.empty(); }));
  EXPECT_EQ(lateEvents[0].type, TransportEventType::Failure);
}

}  // namespace
}  // namespace netcode
