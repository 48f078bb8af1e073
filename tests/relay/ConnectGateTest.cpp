#include "relay/ConnectGate.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "relay/ConnectFlood.hpp"
#include "relay/ConnectionIdCounter.hpp"

namespace relay {
namespace {

using namespace std::chrono_literals;
using netcode::AddressCheckType;
using Kind = ConnectGate::Verdict::Kind;

constexpr SourceAddress kPlayer{0x0100007F, 40000};

struct GateFixture {
  netcode::ManualClock clock;
  ConnectGate gate{ConnectGateConfig{}, clock};

  ConnectGate::Verdict Send(SourceAddress from, std::span<const std::uint8_t> datagram) {
    return gate.Filter(from, datagram);
  }
  ConnectGate::Verdict Hello(SourceAddress from) {
    return Send(from, netcode::EncodeAddressCheck({AddressCheckType::Hello, {}}));
  }
  ConnectGate::Verdict Proof(SourceAddress from, const netcode::AddressCookie& cookie) {
    return Send(from, netcode::EncodeAddressCheck({AddressCheckType::Proof, cookie}));
  }
  // Asks for a cookie and sends it back, as the game's client does.
  void Prove(SourceAddress from) {
    const auto reply = netcode::ParseAddressCheck(Hello(from).reply);
    ASSERT_TRUE(reply && reply->type == AddressCheckType::Cookie);
    Proof(from, reply->cookie);
  }
  Kind Connect(SourceAddress from, std::uint32_t connectId) {
    return Send(from, test::ConnectFlood::Connect(connectId)).kind;
  }
};

TEST(ConnectGate, AHelloDrawsOneCookieOfItsOwnSizeAndNothingElseIsAnswered) {
  GateFixture f;
  const auto hello = netcode::EncodeAddressCheck({AddressCheckType::Hello, {}});
  const auto verdict = f.Send(kPlayer, hello);
  ASSERT_EQ(verdict.kind, Kind::Reply);
  EXPECT_EQ(verdict.reply.size(), hello.size());
  const auto cookie = netcode::ParseAddressCheck(verdict.reply);
  ASSERT_TRUE(cookie);
  EXPECT_EQ(cookie->type, AddressCheckType::Cookie);
  // The cookie names the address and the port.
  EXPECT_NE(f.gate.CookieFor({kPlayer.host, 40001}), cookie->cookie);
  EXPECT_NE(f.gate.CookieFor({0x0200007F, kPlayer.port}), cookie->cookie);

  const std::vector<std::uint8_t> longHello = [&] {
    std::vector<std::uint8_t> bytes(hello.begin(), hello.end());
    bytes.push_back(0);
    return bytes;
  }();
  const std::vector<std::vector<std::uint8_t>> unanswered = {
      {hello.begin(), hello.end() - 1},  // short
      longHello,
      {verdict.reply.begin(), verdict.reply.end()},  // a cookie sent to the relay
      {0x53},
      {},
  };
  for (const auto& datagram : unanswered) EXPECT_EQ(f.Send(kPlayer, datagram).kind, Kind::Drop);
  EXPECT_EQ(f.gate.HalfOpen(), 0u);
}

TEST(ConnectGate, OnlyAProvenAddressGetsItsOneConnectThroughUntilENetConnectsIt) {
  GateFixture f;
  EXPECT_EQ(f.Connect(kPlayer, 7), Kind::Drop);
  // Someone else's cookie proves nothing.
  f.Proof(kPlayer, f.gate.CookieFor({kPlayer.host, 40001}));
  EXPECT_EQ(f.Connect(kPlayer, 7), Kind::Drop);
  f.Prove(kPlayer);
  EXPECT_EQ(f.gate.HalfOpen(), 1u);
  EXPECT_EQ(f.Connect(kPlayer, 7), Kind::Pass);
  EXPECT_EQ(f.Connect(kPlayer, 7), Kind::Pass);  // ENet repeating it
  EXPECT_EQ(f.Connect(kPlayer, 8), Kind::Drop);  // a second peer on the same proof
  EXPECT_EQ(f.Connect({kPlayer.host, 40001}, 7), Kind::Drop);
  // Traffic for an existing peer is ENet's to check.
  const std::vector<std::uint8_t> forPeer = {0x80, 0x05, 0, 0, 0x01, 0, 0, 1};
  EXPECT_EQ(f.Send({0x0900000A, 1}, forPeer).kind, Kind::Pass);

  f.gate.Connected(kPlayer);
  EXPECT_EQ(f.gate.HalfOpen(), 0u);
  EXPECT_EQ(f.Connect(kPlayer, 9), Kind::Drop);
  f.Prove(kPlayer);
  EXPECT_EQ(f.Connect(kPlayer, 9), Kind::Pass);
}

TEST(ConnectGate, CookiesOutliveOneRotationOfTheSecretButNotTwo) {
  GateFixture f;
  const auto cookie = f.gate.CookieFor(kPlayer);
  f.clock.Advance(10s);
  f.gate.Tick();
  f.Proof(kPlayer, cookie);
  EXPECT_EQ(f.gate.HalfOpen(), 1u);

  const SourceAddress other{kPlayer.host, 40001};
  const auto old = f.gate.CookieFor(other);
  f.clock.Advance(20s);
  f.gate.Tick();
  f.Proof(other, old);
  EXPECT_EQ(f.Connect(other, 1), Kind::Drop);
  EXPECT_EQ(f.gate.Stats().proofsRefused, 1u);
}

// At a cap the oldest entry gives way once it has had its grace (half a second): a flood of proofs must
// be renewed that often to keep a newcomer out, while players who start together are not pushed out
// by each other.
TEST(ConnectGate, HalfOpenEntriesAreCappedPerAddressAndInAllTheOldestGivingWayAfterItsGrace) {
  netcode::ManualClock clock;
  ConnectGateConfig config;
  config.maxHalfOpenPerAddress = 3;
  config.maxHalfOpen = 5;
  ConnectGate gate(config, clock);
  auto prove = [&](SourceAddress from) {
    gate.Filter(from, netcode::EncodeAddressCheck({AddressCheckType::Proof, gate.CookieFor(from)}));
    return gate.MayStayHalfOpen(from);
  };
  const std::uint32_t a = kPlayer.host, b = 0x0200007F, c = 0x0300007F;
  for (std::uint16_t port = 1; port <= 3; ++port) EXPECT_TRUE(prove({a, port}));
  EXPECT_FALSE(prove({a, 4})) << "the address is at its cap and its entries are young";
  clock.Advance(500ms);
  EXPECT_TRUE(prove({a, 4}));  // now its oldest gives way
  EXPECT_FALSE(gate.MayStayHalfOpen({a, 1}));
  EXPECT_TRUE(gate.TakeEvictions());
  EXPECT_FALSE(gate.TakeEvictions());
  EXPECT_TRUE(prove({b, 1}));
  EXPECT_TRUE(prove({b, 2}));
  EXPECT_EQ(gate.HalfOpen(), 5u);
  EXPECT_TRUE(prove({c, 1}));  // all are at the cap: the oldest of all goes, whatever its address
  EXPECT_FALSE(gate.MayStayHalfOpen({a, 2}));
  EXPECT_EQ(gate.HalfOpen(), 5u);

  // A connected entry leaves room, and no gap in the order.
  gate.Connected({a, 3});
  EXPECT_TRUE(prove({c, 2}));
  EXPECT_FALSE(prove({c, 3})) << "the oldest left (a:4) is still in its grace";
  clock.Advance(500ms);
  EXPECT_TRUE(prove({c, 3}));
  EXPECT_FALSE(gate.MayStayHalfOpen({a, 4}));
  EXPECT_TRUE(gate.MayStayHalfOpen({b, 1}));
  EXPECT_EQ(gate.Stats().entriesEvicted, 3u);

  // A proof lapses if ENet does not connect in time.
  clock.Advance(5s);
  EXPECT_FALSE(gate.MayStayHalfOpen({c, 3}));
  EXPECT_TRUE(prove({c, 3})) << "the client's repeated proof starts afresh";
  gate.Tick();
  EXPECT_EQ(gate.HalfOpen(), 1u);
}

// Sources that keep proving themselves, as fast as a flood of 40,000 datagrams a second (half of them
// proofs, the others the hellos that fetch the cookies), on a manual clock.
struct ProofFlood {
  std::vector<SourceAddress> sources;
  std::size_t next = 0;

  static ProofFlood Spread(std::size_t addresses, std::size_t ports, std::uint16_t firstPort = 40000) {
    ProofFlood flood;
    for (std::size_t a = 0; a < addresses; ++a) {
      for (std::size_t p = 0; p < ports; ++p) {
        flood.sources.push_back({static_cast<std::uint32_t>(0x7F000000u + ((a + 2) << 8)),
                                 static_cast<std::uint16_t>(firstPort + p)});
      }
    }
    return flood;
  }
  // The next millisecond of the flood: the clock moves on, then the flood's proofs of that millisecond.
  void Millisecond(netcode::ManualClock& clock, ConnectGate& gate) {
    clock.Advance(1ms);
    for (int i = 0; i < 20; ++i) {
      const SourceAddress from = sources[next++ % sources.size()];
      gate.Filter(from, netcode::EncodeAddressCheck({AddressCheckType::Proof, gate.CookieFor(from)}));
    }
  }
};

struct StarveCase {
  const char* name;
  std::size_t addresses;
  std::size_t ports;
};

std::ostream& operator<<(std::ostream& out, const StarveCase& c) { return out << c.name; }

class FloodOfProofs : public testing::TestWithParam<StarveCase> {};

// The newcomer proves itself as the game's client does (every quarter of a second until ENet connects):
// it must get an entry at its first proof, and keep it for its handshake while the flood goes on.
TEST_P(FloodOfProofs, ManySourcesOnAFewAddressesCannotKeepANewAddressOut) {
  netcode::ManualClock clock;
  ConnectGate gate(ConnectGateConfig{}, clock);
  ProofFlood flood = ProofFlood::Spread(GetParam().addresses, GetParam().ports);
  for (int ms = 0; ms < 1000; ++ms) flood.Millisecond(clock, gate);
  ASSERT_EQ(gate.HalfOpen(), ConnectGateConfig{}.maxHalfOpen) << "the flood fills the table";

  const auto prove = [&] {
    gate.Filter(kPlayer, netcode::EncodeAddressCheck({AddressCheckType::Proof, gate.CookieFor(kPlayer)}));
  };
  prove();
  EXPECT_TRUE(gate.MayStayHalfOpen(kPlayer)) << "the newcomer was kept out by " << flood.sources.size() << " sources";
  for (int ms = 0; ms < 450; ++ms) {
    flood.Millisecond(clock, gate);
    if (ms % 250 == 249) prove();
  }
  EXPECT_TRUE(gate.MayStayHalfOpen(kPlayer)) << "the newcomer was pushed out before its handshake could finish";
}

INSTANTIATE_TEST_SUITE_P(Sources, FloodOfProofs,
                         testing::Values(StarveCase{"EightPortsOn160Addresses", 160, 8},
                                         StarveCase{"EightPortsOn320Addresses", 320, 8},
                                         StarveCase{"SixteenPortsOn160Addresses", 160, 16}),
                         [](const testing::TestParamInfo<StarveCase>& info) { return info.param.name; });

// Behind a carrier's NAT many players share one address, each on a block of ports: one of them
// churning sixteen ports of its block cannot keep a player on another block out.
TEST(ConnectGate, AtAnAddressCapAPortRangeShortOfItsShareTakesFromTheFullest) {
  netcode::ManualClock clock;
  ConnectGate gate(ConnectGateConfig{}, clock);
  ProofFlood flood = ProofFlood::Spread(1, 16, 50000);
  const std::uint32_t shared = flood.sources.front().host;
  for (int ms = 0; ms < 1000; ++ms) flood.Millisecond(clock, gate);
  ASSERT_EQ(gate.HalfOpen(), ConnectGateConfig{}.maxHalfOpenPerAddress);

  const auto prove = [&](SourceAddress from) {
    gate.Filter(from, netcode::EncodeAddressCheck({AddressCheckType::Proof, gate.CookieFor(from)}));
    return gate.MayStayHalfOpen(from);
  };
  EXPECT_TRUE(prove({shared, 20000})) << "a player on another block of ports was kept out";
  EXPECT_FALSE(prove({shared, 50100})) << "a port of the fullest block takes no young entry of its own block";
  EXPECT_EQ(gate.HalfOpen(), ConnectGateConfig{}.maxHalfOpenPerAddress);
}

TEST(ConnectionIdCounter, SkipsZeroAndEveryLiveIdWhenItWraps) {
  const std::vector<ConnectionId> live = {0xFFFFFFFF, 1, 2};
  auto inUse = [&](ConnectionId id) { return std::find(live.begin(), live.end(), id) != live.end(); };
  ConnectionIdCounter counter(0xFFFFFFFE);
  EXPECT_EQ(counter.Next(inUse), 0xFFFFFFFEu);
  EXPECT_EQ(counter.Next(inUse), 3u);
  EXPECT_EQ(counter.Next(inUse), 4u);
}

}  // namespace
}  // namespace relay
