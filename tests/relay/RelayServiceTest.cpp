/*
 * Checks the relay's rules from the outside: sign-in, allocations, join codes, binding,
 * forwarding, expiry and limits. The usual path is that a host signs in, creates an allocation and
 * asks for its code, a client joins with that code, and then both bind their data connections, the
 * host first. Each test builds its own RelayFixture, so limits, counters and time start afresh.
 * Time moves only when a test advances the clock, and the expiry tests then call Tick to let the
 * service act on it. Several limits can apply to one request, so many tests are arranged to keep
 * the others out of the way.
 */
#include <gtest/gtest.h>

#include <regex>

#include "relay/JoinCode.hpp"
#include "relay/SessionTokens.hpp"
#include "relay/RelayServiceFixture.hpp"

namespace relay {
namespace {

using namespace std::chrono_literals;
using namespace netcode;
using test::RelayFixture;

// These match the ids SetUpMatch uses with its default base of 1: requests go over the control
// connections, binds and game data over the data connections.
constexpr ConnectionId kHostControl = 1, kHostData = 2, kClientControl = 3, kClientData = 4;

// A host with an allocation and a client that joined it, both bound on their data connections.
struct Match {
  std::string hostToken, clientToken, allocationId, code;
  std::vector<std::uint8_t> hostData, clientData;
  std::uint32_t clientPeer = 0;
};

// Uses the four ids from base on: host control, host data, client control, client data. With base
// 11 that is 11 to 14, so two matches can live in one fixture. The host is bound before the
// client, since a client's bind is refused while its host is absent.
Match SetUpMatch(RelayFixture& f, ConnectionId base = 1, std::uint32_t address = 0x0100007F) {
  Match m;
  for (ConnectionId id = base; id < base + 4; ++id) f.Connect(id, address);
  m.hostToken = f.SignIn(base).token;
  m.clientToken = f.SignIn(base + 2).token;
  const auto allocation = f.Create(base, m.hostToken);
  m.allocationId = allocation.allocationId;
  m.hostData = allocation.connectionData;
  m.code = f.Code(base, m.hostToken, m.allocationId).joinCode;
  const auto joined = f.Join(base + 2, m.clientToken, m.code);
  m.clientData = joined.connectionData;
  EXPECT_EQ(f.Bind(base + 1, m.hostToken, m.allocationId, m.hostData).status, RelayStatus::Ok);
  const auto bound = f.Bind(base + 3, m.clientToken, m.allocationId, m.clientData);
  EXPECT_EQ(bound.status, RelayStatus::Ok);
  m.clientPeer = bound.peerId;
  return m;
}

// Builds a data packet with a payload of the given size. The peer is the receiver when a host
// sends; a client passes 0, which stands for the host.
std::vector<std::uint8_t> Data(std::uint32_t peer, std::size_t size, std::uint8_t fill = 0xAB) {
  ByteWriter w(64 * 1024);
  WriteRelayData(w, peer, std::vector<std::uint8_t>(size, fill));
  return w.Take();
}

// Signing in twice on one connection gives two different players, so identity belongs to the token
// and not to the connection. The token must verify under the service's own key and yield the same
// player id that the response carried.
TEST(RelayService, AnonymousSignInGivesANewPlayerAndASignedToken) {
  RelayFixture f;
  f.Connect(1);
  const auto a = f.SignIn(1);
  const auto b = f.SignIn(1);
  ASSERT_EQ(a.status, RelayStatus::Ok);
  EXPECT_EQ(a.playerId.size(), 32u);
  EXPECT_NE(a.playerId, b.playerId);
  const auto player = VerifyToken(f.service.Config().signingKey, a.token, 1'800'000'000, 3600);
  ASSERT_TRUE(player);
  EXPECT_EQ(*player, a.playerId);
}

// The token is checked before the other arguments: the unknown allocation "x" and the unissued
// code still answer Unauthorized, not NotFound. The loop makes 15 requests, 17 with the sign-in
// and the final create, all on one connection with the clock still, so the request burst has to
// cover them.
TEST(RelayService, EveryLaterRequestNeedsAValidToken) {
  RelayFixture f;
  f.Connect(1);
  const std::string token = f.SignIn(1).token;
  std::string tampered = token;
  // Picks a replacement that differs from whatever stands there, so the token is really altered.
  tampered[5] = tampered[5] == 'a' ? 'b' : 'a';
  SigningKey otherKey;
  otherKey.fill(9);
  const std::string foreign = IssueToken(otherKey, "0123456789abcdef0123456789abcdef", 1'800'000'000);
  // Signed with the right key but issued two days, 172800 seconds, before the fixed wall time, so
  // only its age can make it fail.
  const std::string expired = IssueToken(f.service.Config().signingKey, "0123456789abcdef0123456789abcdef",
                                         1'800'000'000 - 2 * 24 * 3600);
  for (const std::string& bad : {std::string(), tampered, foreign, expired, std::string("v1.x.1.zz")}) {
    EXPECT_EQ(f.Create(1, bad).status, RelayStatus::Unauthorized) << bad;
    EXPECT_EQ(f.Code(1, bad, "x").status, RelayStatus::Unauthorized);
    EXPECT_EQ(f.Join(1, bad, "ABCDEF").status, RelayStatus::Unauthorized);
  }
  EXPECT_EQ(f.Create(1, token).status, RelayStatus::Ok);
}

TEST(RelayService, AllocationHasAGuidConnectionDataAndASixCharacterCode) {
  RelayFixture f;
  f.Connect(1);
  f.Connect(2);
  const std::string token = f.SignIn(1).token;
  const auto allocation = f.Create(1, token, 1);
  ASSERT_EQ(allocation.status, RelayStatus::Ok);
  // The fixed 4 and the [89ab] are the version and variant digits of a random (version 4) UUID.
  EXPECT_TRUE(std::regex_match(allocation.allocationId,
                               std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}")));
  EXPECT_EQ(allocation.connectionData.size(), 16u);
  const auto code = f.Code(1, token, allocation.allocationId);
  ASSERT_EQ(code.status, RelayStatus::Ok);
  EXPECT_TRUE(IsJoinCodeForm(code.joinCode)) << code.joinCode;
  // Asking again returns the same code, so a code the host has already passed on stays good.
  EXPECT_EQ(f.Code(1, token, allocation.allocationId).joinCode, code.joinCode);
  // Only the allocation's owner learns its code.
  EXPECT_EQ(f.Code(2, f.SignIn(2).token, allocation.allocationId).status, RelayStatus::NotFound);
  // Both ends of the range are refused: an allocation without room for a joiner, and one with too
  // many.
  EXPECT_EQ(f.Create(1, token, 0).status, RelayStatus::InvalidArgument);
  EXPECT_EQ(f.Create(1, token, 99).status, RelayStatus::InvalidArgument);
}

TEST(RelayService, JoinCodeAlphabetHasNoLookAlikes) {
  for (char c : std::string("0O1IL")) EXPECT_EQ(kJoinCodeAlphabet.find(c), std::string_view::npos);
  for (char c : kJoinCodeAlphabet) EXPECT_FALSE(c >= 'a' && c <= 'z');
  // Codes are generated afresh on each call, so many are sampled rather than one.
  for (int i = 0; i < 1000; ++i) EXPECT_TRUE(IsJoinCodeForm(MakeJoinCode()));
  EXPECT_FALSE(IsJoinCodeForm("abcdef"));
  // This has six characters, so the length alone would not refuse it; the space has to be rejected
  // as a character.
  EXPECT_FALSE(IsJoinCodeForm(" ABCDE"));
}

// The code is neither trimmed nor case-folded. The refusals here number at most three, below the
// five failed joins a player may make, so the correct code at the end is still looked at.
TEST(RelayService, JoinComparesTheCodeExactly) {
  RelayFixture f;
  f.Connect(1);
  f.Connect(2);
  const std::string host = f.SignIn(1).token;
  const std::string client = f.SignIn(2).token;
  const auto allocation = f.Create(1, host, 2);
  const std::string code = f.Code(1, host, allocation.allocationId).joinCode;
  std::string lower = code;
  for (char& c : lower) c = static_cast<char>(std::tolower(c));
  // A code without letters equals its lower-case copy and would be admitted, so the check is
  // skipped for it.
  if (lower != code) {
    EXPECT_EQ(f.Join(2, client, lower).status, RelayStatus::NotFound);
  }
  EXPECT_EQ(f.Join(2, client, " " + code).status, RelayStatus::NotFound);
  EXPECT_EQ(f.Join(2, client, code + " ").status, RelayStatus::NotFound);
  const auto joined = f.Join(2, client, code);
  ASSERT_EQ(joined.status, RelayStatus::Ok);
  EXPECT_EQ(joined.allocationId, allocation.allocationId);
  EXPECT_EQ(joined.hostConnectionData, allocation.connectionData);
  EXPECT_EQ(joined.connectionData.size(), 16u);
  // The joiner gets connection data of its own; this is what tells its place from the host's when
  // it binds.
  EXPECT_NE(joined.connectionData, allocation.connectionData);
}

// The place is taken by the join itself: nobody binds here, yet the second player is told Full.
TEST(RelayService, MaxConnectionsOneAdmitsExactlyOneJoiner) {
  RelayFixture f;
  for (ConnectionId id = 1; id <= 3; ++id) f.Connect(id);
  const std::string host = f.SignIn(1).token;
  const auto allocation = f.Create(1, host, 1);
  const std::string code = f.Code(1, host, allocation.allocationId).joinCode;
  EXPECT_EQ(f.Join(2, f.SignIn(2).token, code).status, RelayStatus::Ok);
  EXPECT_EQ(f.Join(3, f.SignIn(3).token, code).status, RelayStatus::Full);
}

TEST(RelayService, ForwardsOnlyBetweenTheHostAndItsJoinedPeers) {
  RelayFixture f;
  Match m = SetUpMatch(f);
  // A second match in the same service, so that forwarding has another allocation it could wrongly
  // reach.
  Match other = SetUpMatch(f, 11);
  EXPECT_EQ(m.clientPeer, 1u);

  // Client to host: the relay writes the sender's peer id.
  f.outbox.sent.clear();
  // The client writes 0, yet the host receives 1. The relay fills in the sender's id itself, so
  // the host can rely on it to tell its clients apart.
  f.service.OnPacket(kClientData, 1, true, Data(0, 100));
  ASSERT_EQ(f.outbox.sent.size(), 1u);
  EXPECT_EQ(f.outbox.sent[0].to, kHostData);
  EXPECT_EQ(f.outbox.sent[0].channel, 1);
  EXPECT_TRUE(f.outbox.sent[0].reliable);
  auto view = ReadRelayData(f.outbox.sent[0].bytes);
  ASSERT_TRUE(view);
  EXPECT_EQ(view.Value().peer, m.clientPeer);
  EXPECT_EQ(view.Value().payload.size(), 100u);

  // Host to client, unreliable on channel 2: the relay writes 0 (the host).
  f.outbox.sent.clear();
  f.service.OnPacket(kHostData, 2, false, Data(m.clientPeer, 10));
  ASSERT_EQ(f.outbox.sent.size(), 1u);
  EXPECT_EQ(f.outbox.sent[0].to, kClientData);
  EXPECT_FALSE(f.outbox.sent[0].reliable);
  EXPECT_EQ(ReadRelayData(f.outbox.sent[0].bytes).Value().peer, 0u);

  // A host cannot reach a peer of another allocation, nor an unknown one.
  f.outbox.sent.clear();
  // Adding 5 gives a number that this host's only client, peer 1, does not hold; the bare id of
  // the other client might be the same as that one's.
  f.service.OnPacket(kHostData, 1, true, Data(other.clientPeer + 5, 10));
  EXPECT_TRUE(f.outbox.sent.empty());
  // Nothing unbound is forwarded.
  f.Connect(50);
  f.service.OnPacket(50, 1, true, Data(0, 10));
  EXPECT_TRUE(f.outbox.sent.empty());
  // One packet went each way; the refused ones are not counted as forwarded.
  EXPECT_EQ(f.service.Stats().packetsForwarded, 2u);
}

// Follows one client's place through its life: taken by the join, announced to the host at the
// bind, given back at the disconnect.
TEST(RelayService, HostIsToldWhenClientsJoinAndLeaveAndTheSlotIsFreed) {
  RelayFixture f;
  for (ConnectionId id = 1; id <= 4; ++id) f.Connect(id);
  const std::string host = f.SignIn(kHostControl).token;
  const std::string client = f.SignIn(kClientControl).token;
  const auto allocation = f.Create(kHostControl, host, 1);
  const std::string code = f.Code(kHostControl, host, allocation.allocationId).joinCode;
  const auto joined = f.Join(kClientControl, client, code);
  // A client cannot bind before its host.
  EXPECT_EQ(f.Bind(kClientData, client, allocation.allocationId, joined.connectionData).status,
            RelayStatus::HostNotConnected);
  ASSERT_EQ(f.Bind(kHostData, host, allocation.allocationId, allocation.connectionData).status, RelayStatus::Ok);
  f.outbox.sent.clear();
  ASSERT_EQ(f.Bind(kClientData, client, allocation.allocationId, joined.connectionData).status, RelayStatus::Ok);
  bool toldJoined = false;
  // Bind returns only what went to the client, but the notice to the host is still in outbox.sent,
  // because the list is cleared before a packet and not after it.
  for (const auto& s : f.outbox.sent) {
    if (s.to == kHostData) toldJoined = std::holds_alternative<RelayPeerJoined>(DecodeRelayMessage(s.bytes).Value());
  }
  EXPECT_TRUE(toldJoined);

  f.outbox.sent.clear();
  // Losing the data connection is enough to free the place; the client's control connection stays
  // up.
  f.service.OnDisconnect(kClientData);
  ASSERT_EQ(f.outbox.sent.size(), 1u);
  EXPECT_EQ(f.outbox.sent[0].to, kHostData);
  EXPECT_EQ(std::get<RelayPeerLeft>(DecodeRelayMessage(f.outbox.sent[0].bytes).Value()).peer, 1u);
  // The same code admits the friend again.
  f.Connect(5);
  // The allocation admits one joiner, so this would answer Full if the place were still held. It
  // also shows that the code outlives the client's departure.
  EXPECT_EQ(f.Join(5, client, code).status, RelayStatus::Ok);
}

TEST(RelayService, AConnectionIsInAMatchOnlyWhileTheHostAndAClientAreBoundTogether) {
  RelayFixture f;
  for (ConnectionId id = 1; id <= 4; ++id) f.Connect(id);
  const std::string host = f.SignIn(kHostControl).token;
  const std::string client = f.SignIn(kClientControl).token;
  const auto allocation = f.Create(kHostControl, host, 1);
  const auto joined = f.Join(kClientControl, client, f.Code(kHostControl, host, allocation.allocationId).joinCode);
  ASSERT_EQ(f.Bind(kHostData, host, allocation.allocationId, allocation.connectionData).status, RelayStatus::Ok);
  // The map is empty rather than holding a false entry: the service makes no SetInMatch call for a
  // host bound alone.
  EXPECT_TRUE(f.outbox.inMatch.empty()) << "a host waiting for its friend is in no match";

  ASSERT_EQ(f.Bind(kClientData, client, allocation.allocationId, joined.connectionData).status, RelayStatus::Ok);
  const std::map<ConnectionId, bool> playing{{kHostData, true}, {kClientData, true}};
  // Comparing the whole map also proves that the control connections 1 and 3 were never marked.
  EXPECT_EQ(f.outbox.inMatch, playing) << "the lobby's connections stay out of it";

  f.service.OnDisconnect(kClientData);
  // The entry was true a moment ago, so false here comes from the service and not from the map's
  // default for a missing key.
  EXPECT_FALSE(f.outbox.inMatch[kHostData]) << "the host waits again";
}

// A bind needs a token, an allocation and connection data that belong together, and each refusal
// below spoils one of these. A refused bind does not use up the connection: 3 and 5 are both
// refused first and then bound.
TEST(RelayService, OnlyTheRightPlayerBindsTheRightPlace) {
  RelayFixture f;
  for (ConnectionId id = 1; id <= 6; ++id) f.Connect(id);
  const std::string host = f.SignIn(1).token;
  const std::string client = f.SignIn(2).token;
  const auto allocation = f.Create(1, host, 1);
  const auto joined = f.Join(2, client, f.Code(1, host, allocation.allocationId).joinCode);
  // The client's token is valid, but the connection data names the host's place.
  EXPECT_EQ(f.Bind(3, client, allocation.allocationId, allocation.connectionData).status, RelayStatus::Unauthorized);
  EXPECT_EQ(f.Bind(3, host, "no-such-allocation", allocation.connectionData).status, RelayStatus::NotFound);
  EXPECT_EQ(f.Bind(3, "forged", allocation.allocationId, allocation.connectionData).status, RelayStatus::Unauthorized);
  ASSERT_EQ(f.Bind(3, host, allocation.allocationId, allocation.connectionData).status, RelayStatus::Ok);
  // Token and data are both right, but the host's place is already held by connection 3. The
  // second bind is refused and does not replace the first.
  EXPECT_EQ(f.Bind(4, host, allocation.allocationId, allocation.connectionData).status, RelayStatus::InvalidArgument);
  // The host's own token cannot take the client's place.
  EXPECT_EQ(f.Bind(5, host, allocation.allocationId, joined.connectionData).status, RelayStatus::NotFound);
  EXPECT_EQ(f.Bind(5, client, allocation.allocationId, joined.connectionData).status, RelayStatus::Ok);
}

// The allocation goes at once, without a Tick: its client is closed with HostLeft and its code
// stops working.
TEST(RelayService, AllocationEndsWhenItsHostLeaves) {
  RelayFixture f;
  Match m = SetUpMatch(f);
  f.service.OnDisconnect(kHostData);
  // Using at() makes a missing close fail the test, where operator[] would add an entry with a
  // default reason.
  EXPECT_EQ(f.outbox.closed.at(kClientData), CloseReason::HostLeft);
  EXPECT_EQ(f.service.AllocationCount(), 0u);
  EXPECT_EQ(f.Join(kClientControl, m.clientToken, m.code).status, RelayStatus::NotFound);
  f.service.OnDisconnect(kClientData);  // the closed client's own departure changes nothing more
  EXPECT_EQ(f.service.AllocationCount(), 0u);
}

// A host's bind is what counts as use: the used allocation has no client and still survives. At 59
// seconds both are alive; one second later the unbound one is gone.
TEST(RelayService, AnAllocationNeverUsedExpiresAfterSixtySeconds) {
  RelayFixture f;
  f.Connect(1);
  const std::string host = f.SignIn(1).token;
  const auto unused = f.Create(1, host, 1);
  const auto used = f.Create(1, host, 1);
  f.Connect(2);
  ASSERT_EQ(f.Bind(2, host, used.allocationId, used.connectionData).status, RelayStatus::Ok);
  // Stops one second short of the limit, so an early expiry is caught as well as a missing one.
  f.clock.Advance(59s);
  f.service.Tick();
  EXPECT_EQ(f.service.AllocationCount(), 2u);
  f.clock.Advance(1s);
  f.service.Tick();
  EXPECT_EQ(f.service.AllocationCount(), 1u);
  EXPECT_EQ(f.Code(1, host, unused.allocationId).status, RelayStatus::NotFound);
  EXPECT_EQ(f.Code(1, host, used.allocationId).status, RelayStatus::Ok);
  EXPECT_EQ(f.service.Stats().allocationsExpired, 1u);
}

// A join only reserves the place, and the reservation lapses if no bind follows. Player 3 is told
// Full at first; after 30 seconds and a Tick the same token and code get in.
TEST(RelayService, AJoinNeverBoundFreesItsPlaceAfterThirtySeconds) {
  RelayFixture f;
  for (ConnectionId id = 1; id <= 3; ++id) f.Connect(id);
  const std::string host = f.SignIn(1).token;
  const auto allocation = f.Create(1, host, 1);
  const std::string code = f.Code(1, host, allocation.allocationId).joinCode;
  f.Connect(9);
  ASSERT_EQ(f.Bind(9, host, allocation.allocationId, allocation.connectionData).status, RelayStatus::Ok);
  const auto stale = f.Join(2, f.SignIn(2).token, code);
  ASSERT_EQ(stale.status, RelayStatus::Ok);
  const std::string late = f.SignIn(3).token;
  EXPECT_EQ(f.Join(3, late, code).status, RelayStatus::Full);
  f.clock.Advance(30s);
  f.service.Tick();
  EXPECT_EQ(f.Join(3, late, code).status, RelayStatus::Ok);
}

// One player guesses alone on its address, so the five tries here are the player's own allowance;
// the address has a larger one, tested further below.
TEST(RelayService, FailedJoinsPerAddressAreLimitedSoGuessingIsUseless) {
  RelayFixture f;
  const std::uint32_t guesser = 0x0A00000A, player = 0x0B00000B;  // addresses as the service sees them
  f.Connect(1, player);
  f.Connect(2, guesser);
  f.Connect(3, player);
  const std::string host = f.SignIn(1).token;
  // Room for four, so a refusal cannot be mistaken for Full.
  const auto allocation = f.Create(1, host, 4);
  const std::string code = f.Code(1, host, allocation.allocationId).joinCode;
  const std::string token = f.SignIn(2).token;
  // Codes are random, so the guess is switched in the rare case that it is the real one.
  const std::string wrong = code == "AAAAAA" ? "BBBBBB" : "AAAAAA";
  for (int i = 0; i < 5; ++i) EXPECT_EQ(f.Join(2, token, wrong).status, RelayStatus::NotFound);
  // Used up: even the right code is refused now, so a guess that happens to hit is worthless.
  EXPECT_EQ(f.Join(2, token, wrong).status, RelayStatus::LimitExceeded);
  EXPECT_EQ(f.Join(2, token, code).status, RelayStatus::LimitExceeded);
  // Other addresses are not affected.
  EXPECT_EQ(f.Join(3, f.SignIn(3).token, code).status, RelayStatus::Ok);
  // One more try every twelve seconds.
  f.clock.Advance(12s);
  // The allowance refills at five a minute, so 12 seconds return exactly one try.
  EXPECT_EQ(f.Join(2, token, code).status, RelayStatus::Ok);
  // The joins answered with LimitExceeded are not counted as failures; only the five NotFound
  // answers are.
  EXPECT_EQ(f.service.Stats().failedJoins, 5u);
}

// A player may hold three live allocations. The limit follows the player in the token and not the
// connection: a new sign-in on the same connection 1 may create again.
TEST(RelayService, AllocationsPerPlayerAreLimited) {
  RelayFixture f;
  f.Connect(1);
  const std::string token = f.SignIn(1).token;
  std::vector<RelayResponse> made;
  for (int i = 0; i < 3; ++i) {
    made.push_back(f.Create(1, token));
    EXPECT_EQ(made.back().status, RelayStatus::Ok);
  }
  EXPECT_EQ(f.Create(1, token).status, RelayStatus::LimitExceeded);
  // Another player is not affected.
  EXPECT_EQ(f.Create(1, f.SignIn(1).token).status, RelayStatus::Ok);
  // When one ends, the player may make another.
  f.Connect(2);
  // Binding as host and then disconnecting is how a test ends an allocation. The player drops from
  // three to two, so one more create fits.
  ASSERT_EQ(f.Bind(2, token, made[0].allocationId, made[0].connectionData).status, RelayStatus::Ok);
  f.service.OnDisconnect(2);
  EXPECT_EQ(f.Create(1, token).status, RelayStatus::Ok);
}

// The limit is inclusive and applies to the payload: a payload of exactly maxPacketBytes passes
// although the whole packet, with its header, is larger. One byte more is dropped and counted.
TEST(RelayService, PacketSizePerPeerIsLimited) {
  RelayFixture f;
  Match m = SetUpMatch(f);
  f.outbox.sent.clear();
  f.service.OnPacket(kClientData, 1, true, Data(0, f.service.Config().maxPacketBytes));
  f.service.OnPacket(kClientData, 1, true, Data(0, f.service.Config().maxPacketBytes + 1));
  EXPECT_EQ(f.outbox.sent.size(), 1u);
  EXPECT_EQ(f.service.Stats().droppedOversized, 1u);
}

// The clock stands still during each loop, so nothing is refilled and exactly the burst gets
// through. Unreliable packets beyond it are dropped and counted, and the connection stays open.
TEST(RelayService, PacketRatePerPeerIsLimited) {
  RelayFixture f;
  Match m = SetUpMatch(f);
  f.outbox.sent.clear();
  for (int i = 0; i < 1000; ++i) f.service.OnPacket(kClientData, 1, false, Data(0, 20));
  const auto burst = static_cast<std::size_t>(f.service.Config().packetBurst);
  EXPECT_EQ(f.outbox.sent.size(), burst);
  EXPECT_EQ(f.service.Stats().droppedRateLimited, 1000 - burst);
  // The host's own budget is separate.
  f.service.OnPacket(kHostData, 1, false, Data(m.clientPeer, 20));
  EXPECT_EQ(f.outbox.sent.size(), burst + 1);
  f.clock.Advance(1s);
  for (int i = 0; i < 1000; ++i) f.service.OnPacket(kClientData, 1, false, Data(0, 20));
  // The total is the first burst, the host's single packet and one second of refill. The sum holds
  // as long as packetsPerSecond exceeds neither the burst nor the 1000 packets sent.
  EXPECT_EQ(f.outbox.sent.size(), burst + 1 + static_cast<std::size_t>(f.service.Config().packetsPerSecond));
  EXPECT_TRUE(f.outbox.closed.empty());
  // Reliable traffic beyond the rate closes the connection rather than lose a promised message.
  f.service.OnPacket(kClientData, 1, true, Data(0, 20));
  EXPECT_EQ(f.outbox.closed.at(kClientData), CloseReason::Abuse);
}

TEST(RelayService, SignInsPerAddressAreLimited) {
  RelayConfig config = test::TestConfig();
  // All the sign-ins come over one connection, so its request budget is raised; otherwise requests
  // could go unanswered before the limit of 20 per address is reached. The 21st is answered with a
  // refusal, not dropped.
  config.requestBurst = 1000;
  RelayFixture f(config);
  f.Connect(1);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(f.SignIn(1).status, RelayStatus::Ok);
  EXPECT_EQ(f.SignIn(1).status, RelayStatus::LimitExceeded);
}

TEST(RelayService, RequestFloodsAreDroppedUnanswered) {
  RelayFixture f;
  f.Connect(1);
  const std::string token = f.SignIn(1).token;
  int answered = 0;
  for (int i = 0; i < 100; ++i) {
    // The token is valid and allocation "x" does not exist, so each request within the budget gets
    // an error reply. The test counts replies and does not look at their status.
    RelayRequest r{static_cast<std::uint32_t>(i), RelayRequestType::GetJoinCode, token, 0, "", "x", ""};
    answered += static_cast<int>(f.Control(1, r).size());
  }
  // The sign-in above already spent one request of the burst, hence the minus one.
  EXPECT_EQ(answered, static_cast<int>(f.service.Config().requestBurst) - 1);
}

// A few bad messages are tolerated in silence. The eight below and the two data packets after them
// leave the connection open; twenty more in a row get it closed with Abuse.
TEST(RelayService, MalformedAndUnknownMessagesGetNoAnswerAndRepeatedOnesCloseTheConnection) {
  RelayFixture f;
  f.Connect(1);
  // Each entry fails at a different point: empty, cut short, unknown kind, wrong version, bad
  // request body, or a kind the relay does not accept. The sign-in without padding is refused
  // because its answer would be larger than the request.
  const std::vector<std::vector<std::uint8_t>> junk = {
      {},
      {0xFF},
      {kProtocolVersion, 99},
      {kProtocolVersion + 1, static_cast<std::uint8_t>(MessageKind::RelayRequest), 1, 1},
      {kProtocolVersion, static_cast<std::uint8_t>(MessageKind::RelayRequest), 1, 1},        // unpadded sign-in
      {kProtocolVersion, static_cast<std::uint8_t>(MessageKind::RelayRequest), 1, 9, 0, 0},  // unknown request
      {kProtocolVersion, static_cast<std::uint8_t>(MessageKind::RelayResponse), 1, 1, 0},    // not for the relay
      {kProtocolVersion, static_cast<std::uint8_t>(MessageKind::Rpc), 0, 0, 0, 0},
  };
  for (const auto& bytes : junk) EXPECT_TRUE(f.Raw(1, 0, bytes).empty());
  // Data on a data channel before any bind: not forwarded, not answered.
  EXPECT_TRUE(f.Raw(1, 1, Data(0, 10)).empty());
  EXPECT_TRUE(f.Raw(1, 1, {1, 2, 3}).empty());
  EXPECT_TRUE(f.outbox.closed.empty());
  for (int i = 0; i < 20; ++i) f.Raw(1, 0, {0xFF});
  EXPECT_EQ(f.outbox.closed.at(1), CloseReason::Abuse);
}

// The relay must not send a connection more bytes than the request that caused the answer. A whole
// session is played with real tokens and codes, so the successful answers, which carry the most
// data, are measured too.
TEST(RelayService, NoAnswerIsLargerThanItsRequest) {
  RelayFixture f;
  for (ConnectionId id = 1; id <= 4; ++id) f.Connect(id);
  auto check = [&](ConnectionId id, const RelayMessage& message) {
    const auto request = EncodeRelayMessage(message);
    const auto replies = f.Raw(id, 0, request);
    // Passes when there is no reply at all; where an answer must exist, answerOf fails through
    // at(0).
    for (const auto& reply : replies) EXPECT_LE(reply.bytes.size(), request.size());
    return replies;
  };
  auto answerOf = [](const std::vector<test::Sent>& replies) {
    return std::get<RelayResponse>(DecodeRelayMessage(replies.at(0).bytes).Value());
  };
  const auto host = answerOf(check(1, RelayRequest{1, RelayRequestType::SignIn}));
  const auto client = answerOf(check(3, RelayRequest{2, RelayRequestType::SignIn}));
  RelayRequest create{3, RelayRequestType::CreateAllocation, host.token, 1, "", "", ""};
  const auto allocation = answerOf(check(1, create));
  RelayRequest code{4, RelayRequestType::GetJoinCode, host.token, 0, "", allocation.allocationId, ""};
  const auto joinCode = answerOf(check(1, code));
  RelayRequest join{5, RelayRequestType::JoinAllocation, client.token, 0, "", "", joinCode.joinCode};
  const auto joined = answerOf(check(3, join));
  check(2, RelayBind{host.token, allocation.allocationId, allocation.connectionData});
  check(4, RelayBind{client.token, allocation.allocationId, joined.connectionData});
  // Refusals, with the smallest requests that can be refused.
  check(1, RelayRequest{6, RelayRequestType::CreateAllocation, "", 0, "", "", ""});
  check(1, RelayRequest{7, RelayRequestType::GetJoinCode, "", 0, "", "", ""});
  check(1, RelayRequest{8, RelayRequestType::JoinAllocation, "", 0, "", "", ""});
  // The highest request id has to fit into the refusal as well.
  check(1, RelayRequest{0xFFFFFFFF, RelayRequestType::JoinAllocation, "", 0, "", "", ""});
  check(1, RelayBind{"", "", {}});
}

// Two allowances work together: five failed joins for each player and twenty for each address. The
// first keeps one guesser from locking out the neighbours, the second stops a guesser who keeps
// signing in as someone new.
TEST(RelayService, FailedJoinsCountPerPlayerSoOneGuesserBehindANatLocksOutOnlyHimself) {
  RelayFixture f;
  const std::uint32_t nat = 0x0A00000A, elsewhere = 0x0B00000B;
  f.Connect(1, elsewhere);
  f.Connect(2, nat);  // the guesser
  f.Connect(3, nat);  // honest players behind the same address
  f.Connect(4, elsewhere);
  const std::string host = f.SignIn(1).token;
  const auto allocation = f.Create(1, host, 8);
  const std::string code = f.Code(1, host, allocation.allocationId).joinCode;
  const std::string wrong = code == "AAAAAA" ? "BBBBBB" : "AAAAAA";
  const std::string guesser = f.SignIn(2).token;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(f.Join(2, guesser, wrong).status, RelayStatus::NotFound);
  EXPECT_EQ(f.Join(2, guesser, code).status, RelayStatus::LimitExceeded);
  EXPECT_EQ(f.Join(3, f.SignIn(3).token, code).status, RelayStatus::Ok);

  // A guesser who signs in again and again still meets the address's own, roomier allowance (20).
  // (A connection per identity keeps the per-connection request limit out of the way.)
  for (ConnectionId identity = 10; identity < 13; ++identity) {
    f.Connect(identity, nat);
    const std::string fresh = f.SignIn(identity).token;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(f.Join(identity, fresh, wrong).status, RelayStatus::NotFound);
  }
  f.Connect(13, nat);
  EXPECT_EQ(f.Join(13, f.SignIn(13).token, wrong).status, RelayStatus::LimitExceeded);
  // Then even a right code from that address waits: a fresh id would otherwise buy a fresh guess.
  EXPECT_EQ(f.Join(3, f.SignIn(3).token, code).status, RelayStatus::LimitExceeded);
  EXPECT_EQ(f.Join(4, f.SignIn(4).token, code).status, RelayStatus::Ok);
  // The address regains one try in 4 seconds, against 12 for a single player.
  f.clock.Advance(4s);
  EXPECT_EQ(f.Join(3, f.SignIn(3).token, code).status, RelayStatus::Ok);
  // Player 3's first join succeeded and took nothing from the address's allowance, which is why
  // all twenty wrong codes were still answered NotFound.
  EXPECT_EQ(f.service.Stats().failedJoins, 20u);
}

// An address may hold 16 live allocations, however many players share it. New players have to be
// brought in because each may own only three.
TEST(RelayService, LiveAllocationsPerAddressAreCapped) {
  RelayFixture f;
  const std::uint32_t crowd = 0x0A00000A;
  std::vector<RelayResponse> made;
  std::string token;
  ConnectionId player = 0;
  while (made.size() < 16) {  // the cap per address
    // True at sizes 0, 3, 6, 9, 12 and 15, so six players are used and the sixth makes only the
    // last allocation.
    if (made.size() % 3 == 0) {  // each player may hold three; one connection each
      f.Connect(++player, crowd);
      token = f.SignIn(player).token;
    }
    made.push_back(f.Create(player, token));
    ASSERT_EQ(made.back().status, RelayStatus::Ok) << made.size();
  }
  f.Connect(100, crowd);
  f.Connect(101, 0x0B00000B);
  // This player is new and owns nothing, so the refusal comes from the address's cap and not from
  // its own.
  EXPECT_EQ(f.Create(100, f.SignIn(100).token).status, RelayStatus::LimitExceeded);
  EXPECT_EQ(f.Create(101, f.SignIn(101).token).status, RelayStatus::Ok);
  // When one ends, the address may make another.
  f.Connect(102, crowd);
  // After the loop the token is still that of the sixth player, who owns the last allocation and
  // so may bind as its host.
  ASSERT_EQ(f.Bind(102, token, made.back().allocationId, made.back().connectionData).status, RelayStatus::Ok);
  f.service.OnDisconnect(102);
  EXPECT_EQ(f.Create(100, f.SignIn(100).token).status, RelayStatus::Ok);
}

}  // namespace
}  // namespace relay
