/*
 * Exercises the relay-backed online services over loopback against relay servers run inside the
 * test process. Requests take a callback that is delivered during Poll, so the helpers start a
 * request and then poll until its answer arrives. The usual path is initialise, sign in, allocate
 * as host, fetch a join code, and join with that code as another player. Two tests put relay nodes
 * on a shared Redis and are skipped where it is not available; the remaining ones cover address
 * parsing, calls made too early, refused codes and a relay that cannot be reached.
 */
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "relay/JoinCodeDirectory.hpp"
#include "relay/RelayServerThread.hpp"
#include "sdk/online/RelayOnlineServices.hpp"
#include "sdk/online/RelaySettings.hpp"
#include "support/RedisServer.hpp"

namespace sdk::online {
namespace {

using namespace std::chrono_literals;

// Polls until done() or the limit; every loopback wait in these tests is bounded.
bool PollUntil(std::initializer_list<OnlineServices*> services, const std::function<bool()>& done,
               std::chrono::milliseconds limit = 5000ms) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    // Every service in the list is polled before the condition is checked, so one wait can serve
    // several players on a single thread.
    for (OnlineServices* s : services) s->Poll();
    if (done()) return true;
    std::this_thread::sleep_for(1ms);
  }
  // A last check, so that a limit of zero still reports the current state.
  return done();
}

// Turns a callback request into a blocking one. An empty return means no answer came within the
// limit, while a filled one may still hold an error. T cannot be deduced from the lambda passed as
// start, so callers name it, as in Await<Allocation>.
template <class T>
std::optional<OnlineResult<T>> Await(OnlineServices& services,
                                     const std::function<void(OnlineServices::Callback<T>)>& start) {
  std::optional<OnlineResult<T>> result;
  start([&](const OnlineResult<T>& r) { result = r; });
  PollUntil({&services}, [&] { return result.has_value(); });
  return result;
}

// Returns void because the ASSERT macros leave the function with a plain return. A failure here
// ends only this helper and not the test that called it.
void InitializeAndSignIn(RelayOnlineServices& services) {
  std::optional<OnlineError> init;
  services.Initialize([&](const OnlineError& e) { init = e; });
  // Even initialisation reports through Poll, so its result has to be waited for before signing
  // in.
  ASSERT_TRUE(PollUntil({&services}, [&] { return init.has_value(); }));
  ASSERT_EQ(init->code, OnlineErrorCode::None) << init->message;
  const auto signedIn = Await<std::string>(services, [&](auto cb) { services.SignInAnonymously(cb); });
  ASSERT_TRUE(signedIn && signedIn->Ok()) << (signedIn ? signedIn->error.message : "no answer");
  ASSERT_TRUE(services.IsSignedIn());
}

TEST(RelayAddress, ParsesHostAndPort) {
  EXPECT_EQ(kDefaultRelayAddress, "127.0.0.1:7778");
  const auto a = ParseRelayAddress("127.0.0.1:7778");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->host, "127.0.0.1");
  EXPECT_EQ(a->port, 7778);
  EXPECT_TRUE(ParseRelayAddress("localhost:1"));
  // In order: nothing at all, no port, no host, an empty port, port zero, a port above 65535, and
  // digits followed by a letter.
  for (const char* bad : {"", "127.0.0.1", ":7778", "127.0.0.1:", "127.0.0.1:0", "127.0.0.1:70000", "h:12x"}) {
    EXPECT_FALSE(ParseRelayAddress(bad)) << bad;
  }
}

TEST(RelayOnlineServices, CallbacksRunOnlyInsidePoll) {
  RelayOnlineServices services;
  bool called = false;
  services.Initialize([&](const OnlineError&) { called = true; });
  // Checked between the request and the first Poll: a callback run directly from Initialize would
  // fail here.
  EXPECT_FALSE(called);
  services.Poll();
  EXPECT_TRUE(called);
}

// No relay is started and nothing has been initialised. Each call names the step it lacks: an
// allocation needs a sign-in, and a sign-in needs initialisation.
TEST(RelayOnlineServices, RequestsBeforeSignInFailClearly) {
  RelayOnlineServices services;
  const auto result = Await<Allocation>(services, [&](auto cb) { services.CreateAllocation(1, cb); });
  ASSERT_TRUE(result);
  EXPECT_EQ(result->error.code, OnlineErrorCode::NotSignedIn);
  const auto signIn = Await<std::string>(services, [&](auto cb) { services.SignInAnonymously(cb); });
  EXPECT_EQ(signIn->error.code, OnlineErrorCode::NotInitialized);
}

TEST(RelayOnlineServices, SignInAllocateGetCodeAndJoin) {
  relay::test::RelayServerThread relay;
  RelayOnlineServices host({relay.Address()});
  RelayOnlineServices client({relay.Address()});
  InitializeAndSignIn(host);
  InitializeAndSignIn(client);
  // Two clients of one relay must get separate identities, or host and guest could not be told
  // apart.
  EXPECT_NE(host.PlayerId(), client.PlayerId());
  EXPECT_EQ(host.PlayerId().size(), 32u);

  const auto allocation = Await<Allocation>(host, [&](auto cb) { host.CreateAllocation(1, cb); });
  ASSERT_TRUE(allocation && allocation->Ok()) << allocation->error.message;
  EXPECT_EQ(allocation->value->allocationId.size(), 36u);
  EXPECT_EQ(allocation->value->connectionData.size(), 16u);
  EXPECT_EQ(allocation->value->relayPort, relay.Port());

  const auto code = Await<std::string>(host, [&](auto cb) { host.GetJoinCode(allocation->value->allocationId, cb); });
  ASSERT_TRUE(code && code->Ok());
  EXPECT_EQ(code->value->size(), 6u);

  const auto joined = Await<JoinAllocation>(client, [&](auto cb) { client.JoinAllocation(*code->value, cb); });
  ASSERT_TRUE(joined && joined->Ok()) << joined->error.message;
  EXPECT_EQ(joined->value->allocationId, allocation->value->allocationId);
  // The guest receives the connection data of the host's own allocation, which ties the join to
  // that host and not merely to the same relay.
  EXPECT_EQ(joined->value->hostConnectionData, allocation->value->connectionData);

  // Built from a join and not from the host's allocation, so the result must not be marked as
  // host.
  const auto data = MakeRelayServerData(*joined->value, client.SessionToken(), "udp");
  EXPECT_FALSE(data.isHost);
  EXPECT_EQ(data.connectionType, "udp");
  EXPECT_EQ(data.relayPort, relay.Port());
}

// A relay node sharing its join codes through Redis with the other nodes on it.
struct RelayNode {
  explicit RelayNode(const testsupport::RedisServer& redis)
      : directory(relay::RedisAddress{"127.0.0.1", redis.Port()}, ""), server(SettingsFor(directory)) {
    // The node's address is known only once its server exists, so the directory is told here and
    // not in its constructor.
    directory.SetNodeAddress(server.Address());
  }
  // Static because it runs in the initialiser list, before server is constructed. The settings
  // keep a pointer to the directory and do not own it.
  static relay::RelayServerSettings SettingsFor(relay::JoinCodeDirectory& directory) {
    relay::RelayServerSettings settings = relay::test::RelayServerThread::Defaults();
    settings.directory = &directory;
    return settings;
  }
  // Must stay declared before server: it is then constructed first and destroyed last, so the
  // server's pointer to it holds for the server's whole life.
  relay::JoinCodeDirectory directory;
  relay::test::RelayServerThread server;
};

TEST(RelayOnlineServices, AJoinAskedAtAnyNodeEndsAtTheNodeThatHoldsTheCode) {
  if (!testsupport::RedisServer::Available()) GTEST_SKIP() << testsupport::RedisServer::kMissing;
  testsupport::RedisServer redis;
  ASSERT_TRUE(redis.Running());
  RelayNode a(redis);
  RelayNode c(redis);
  RelayOnlineServices host({a.server.Address()});
  RelayOnlineServices friendAtC({c.server.Address()});
  InitializeAndSignIn(host);
  InitializeAndSignIn(friendAtC);
  const auto allocation = Await<Allocation>(host, [&](auto cb) { host.CreateAllocation(1, cb); });
  ASSERT_TRUE(allocation && allocation->Ok());
  const auto code = Await<std::string>(host, [&](auto cb) { host.GetJoinCode(allocation->value->allocationId, cb); });
  ASSERT_TRUE(code && code->Ok());

  // The friend asks node c, although the code was issued by node a. The two share only Redis, so
  // the answer depends on the directory.
  const auto joined = Await<JoinAllocation>(friendAtC, [&](auto cb) { friendAtC.JoinAllocation(*code->value, cb); });
  ASSERT_TRUE(joined && joined->Ok()) << joined->error.message;
  EXPECT_EQ(joined->value->allocationId, allocation->value->allocationId);
  EXPECT_EQ(joined->value->relayPort, a.server.Port()) << "the match is played through the node that holds it";
  EXPECT_EQ(joined->value->hostConnectionData, allocation->value->connectionData);
}

TEST(RelayOnlineServices, WithoutTheNodesRedisAnAllocationFailsSayingWhyAndWorksOnceItIsBack) {
  if (!testsupport::RedisServer::Available()) GTEST_SKIP() << testsupport::RedisServer::kMissing;
  testsupport::RedisServer redis;
  ASSERT_TRUE(redis.Running());
  RelayNode node(redis);
  RelayOnlineServices host({node.server.Address()});
  InitializeAndSignIn(host);
  // Stopped only after the sign-in, so the refusal below concerns the allocation alone.
  redis.Stop();
  const auto refused = Await<Allocation>(host, [&](auto cb) { host.CreateAllocation(1, cb); });
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->error.code, OnlineErrorCode::Unreachable);
  EXPECT_EQ(refused->error.message,
            "the relay refused the request: the relay's shared store is unavailable, try again shortly");
  ASSERT_TRUE(redis.Start());
  std::optional<OnlineResult<Allocation>> created;
  // The node may need a moment to find Redis again, so a refusal is retried up to 20 times with
  // 100 ms before each try, and the first success ends the loop.
  for (int attempt = 0; attempt < 20 && !(created && created->Ok()); ++attempt) {
    std::this_thread::sleep_for(100ms);
    created = Await<Allocation>(host, [&](auto cb) { host.CreateAllocation(1, cb); });
  }
  ASSERT_TRUE(created);
  EXPECT_TRUE(created->Ok()) << created->error.message;
}

TEST(RelayOnlineServices, UnknownOrLowerCaseCodesAreRefused) {
  relay::test::RelayServerThread relay;
  RelayOnlineServices host({relay.Address()});
  RelayOnlineServices client({relay.Address()});
  InitializeAndSignIn(host);
  InitializeAndSignIn(client);
  const auto allocation = Await<Allocation>(host, [&](auto cb) { host.CreateAllocation(1, cb); });
  const auto code = Await<std::string>(host, [&](auto cb) { host.GetJoinCode(allocation->value->allocationId, cb); });
  std::string lower = *code->value;
  // The cast to unsigned char matters because tolower is undefined for negative values, which a
  // plain char can hold.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // The same code in lower case, a made-up code, and the right code after a space: codes must
  // match exactly, with no trimming or change of case.
  for (const std::string& attempt : {lower, std::string("ZZZZZ9"), " " + *code->value}) {
    // A code without letters is unchanged by lower-casing, and the made-up one could match by
    // chance. Either would be a valid join, so it is skipped.
    if (attempt == *code->value) continue;
    const auto joined = Await<JoinAllocation>(client, [&](auto cb) { client.JoinAllocation(attempt, cb); });
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->error.code, OnlineErrorCode::NotFound) << attempt << ": " << joined->error.message;
  }
}

TEST(RelayOnlineServices, RelayOutOfReachIsAClearFailureAfterTheTimeout) {
  std::uint16_t freePort = 0;
  {
    // The probe relay is handed a port and is gone at the end of this block, which leaves a port
    // number that nothing should be answering on.
    relay::test::RelayServerThread probe;
    freePort = probe.Port();
  }
  RelayOnlineSettings settings;
  settings.relayAddress = "127.0.0.1:" + std::to_string(freePort);
  settings.requestTimeout = 300ms;
  RelayOnlineServices services(settings);
  std::optional<OnlineError> init;
  services.Initialize([&](const OnlineError& e) { init = e; });
  // One Poll is enough for initialisation, which does not wait for the relay: it succeeds here
  // with none running.
  services.Poll();
  ASSERT_EQ(init->code, OnlineErrorCode::None);
  const auto started = std::chrono::steady_clock::now();
  const auto signIn = Await<std::string>(services, [&](auto cb) { services.SignInAnonymously(cb); });
  ASSERT_TRUE(signIn);
  EXPECT_FALSE(signIn->Ok());
  EXPECT_EQ(signIn->error.code, OnlineErrorCode::Unreachable);
  EXPECT_NE(signIn->error.message.find("out of reach"), std::string::npos);
  // At least the 300 ms timeout must pass, so the client really waited. The upper bound lies below
  // the 5000 ms limit of Await, so it was the client that gave up.
  EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
  EXPECT_LT(std::chrono::steady_clock::now() - started, 3000ms);
}

TEST(RelayOnlineServices, BadRelayAddressFailsInitialisation) {
  // The constructor takes the malformed address without complaint; the error appears only as the
  // result of Initialize.
  RelayOnlineServices services({"no-port-here"});
  std::optional<OnlineError> init;
  services.Initialize([&](const OnlineError& e) { init = e; });
  services.Poll();
  EXPECT_EQ(init->code, OnlineErrorCode::InvalidArgument);
  EXPECT_FALSE(services.IsInitialized());
}

}  // namespace
}  // namespace sdk::online
