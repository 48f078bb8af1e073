/*
 * Runs one set of leaderboard and analytics checks against a SQLite store and a Redis store, then
 * checks what depends on a live Redis server: outages, stream trimming and limits shared between
 * nodes. The fixture picks the store from the test parameter and can reopen it over the same data,
 * so persistence is tested without a second process. The Redis tests start their own server and
 * stop and restart it around calls, first on the store alone and then through ServicesApi, where a
 * lost store shows up as HTTP 503. Times come from a fixed constant, so tie order and token
 * validity do not depend on the wall clock.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>

#include "relay/SessionTokens.hpp"
#include "relay/api/RedisServicesStore.hpp"
#include "relay/api/ServicesApi.hpp"
#include "relay/api/SqliteServicesStore.hpp"
#include "support/ClaimingVerifier.hpp"
#include "support/RedisServer.hpp"
#include "support/TempDir.hpp"

namespace {

using namespace relay;
using namespace relay::api;

// Tokens are issued at this time and the APIs' wall-clock lambdas return it too, so a token is
// exactly zero seconds old whenever it is checked.
constexpr std::int64_t kNow = 1'800'000'000;
constexpr const char* kBoard = "challenge";

// The same store behaviour, asserted against the embedded store and against a private Redis.
class ServicesStoreTest : public ::testing::TestWithParam<std::string> {
 protected:
  // GTEST_SKIP and a failed ASSERT both return from SetUp, and googletest then leaves out the test
  // body. Open therefore runs for "redis" only once redis_ is set and its server is running, which
  // it needs for the port.
  void SetUp() override {
    if (GetParam() == "redis") {
      if (!testsupport::RedisServer::Available()) GTEST_SKIP() << testsupport::RedisServer::kMissing;
      redis_ = std::make_unique<testsupport::RedisServer>();
      ASSERT_TRUE(redis_->Running()) << "redis-server did not start";
    }
    Open();
  }

  // A new store object over the same data, as after a restart of the node.
  void Open() {
    // The old store is destroyed before the new one is built. Without this, make_unique would open
    // the second store while the first still held the same data, which is not what a restart looks
    // like.
    store_.reset();
    if (GetParam() == "sqlite") {
      store_ = std::make_unique<SqliteServicesStore>(dir_.path() / "services.sqlite3");
    } else {
      store_ = std::make_unique<RedisServicesStore>(RedisAddress{"127.0.0.1", redis_->Port()}, 10);
    }
  }

  // Members are destroyed in reverse order, so the store goes first, then the server it talks to,
  // then the directory holding the SQLite file. Keep store_ last.
  testsupport::TempDir dir_;
  std::unique_ptr<testsupport::RedisServer> redis_;
  std::unique_ptr<ServicesStore> store_;
};

TEST_P(ServicesStoreTest, KeepsEachPlayersBestAndRanksWithTiesSharingARankInTheOrderTheyWereReached) {
  struct Submission {
    std::string player;
    std::int64_t score;
    bool improves;
  };
  // dd improves from 2 to 7. A lower score (aa's 3 after 5) and an equal one (cc's second 5) do
  // not count as improvements, while ee's 0 does because it is that player's first score.
  const std::vector<Submission> submissions{{"dd", 2, true}, {"cc", 5, true}, {"bb", 9, true}, {"aa", 5, true},
                                            {"dd", 7, true}, {"aa", 3, false}, {"cc", 5, false}, {"ee", 0, true}};
  std::int64_t now = kNow;
  for (const Submission& submission : submissions) {
    // The time rises by one with each submission, so cc reaches 5 at kNow + 1 and aa at kNow + 3.
    // When cc repeats its 5 at kNow + 6, the earlier time has to stay, or aa would be listed
    // before cc.
    const SubmitOutcome outcome = store_->SubmitScore(kBoard, submission.player, submission.score, now++);
    EXPECT_EQ(outcome.improved, submission.improves) << submission.player << " " << submission.score;
    // The outcome carries the stored best rather than the submitted score, hence "at least": aa's
    // 3 comes back with a best of 5.
    EXPECT_GE(outcome.best, submission.score) << submission.player;
  }
  EXPECT_EQ(store_->SubmitScore(kBoard, "aa", 1, now).best, 5);

  // cc reached 5 before aa did, so cc is listed first; both share the rank.
  const std::vector<std::tuple<std::int64_t, std::string, std::int64_t>> expected{
      {1, "bb", 9}, {2, "dd", 7}, {3, "cc", 5}, {3, "aa", 5}, {5, "ee", 0}};
  const std::vector<BoardEntry> top = store_->Top(kBoard, 10);
  ASSERT_EQ(top.size(), expected.size());
  // EntryOf must arrive at the same rank for a single player as Top does for the list. aa is
  // fourth in the list but has rank 3, and ee has rank 5 because four players score more.
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const auto& [rank, player, score] = expected[i];
    EXPECT_EQ(top[i].rank, rank) << i;
    EXPECT_EQ(top[i].playerId, player) << i;
    EXPECT_EQ(top[i].score, score) << i;
    const auto entry = store_->EntryOf(kBoard, player);
    ASSERT_TRUE(entry) << player;
    EXPECT_EQ(entry->rank, rank) << player;
    EXPECT_EQ(entry->score, score) << player;
  }
  EXPECT_EQ(store_->Top(kBoard, 3).size(), 3U);
  EXPECT_TRUE(store_->Top(kBoard, 0).empty());
  // A player without a score on the board gives an empty result, not an entry with score 0, which
  // ee shows to be a real score.
  EXPECT_FALSE(store_->EntryOf(kBoard, "zz"));
  EXPECT_TRUE(store_->Top("time", 10).empty()) << "another board is its own";
  EXPECT_FALSE(store_->EntryOf("time", "bb"));
}

// aa goes from 4, behind bb's 6, to 8, ahead of it. If the entry for 4 survived, Top would return
// three rows instead of two.
TEST_P(ServicesStoreTest, ABetterScoreMovesThePlayerAndLeavesNoTraceOfTheOldOne) {
  store_->SubmitScore(kBoard, "aa", 4, kNow);
  store_->SubmitScore(kBoard, "bb", 6, kNow + 1);
  store_->SubmitScore(kBoard, "aa", 8, kNow + 2);
  const std::vector<BoardEntry> top = store_->Top(kBoard, 10);
  ASSERT_EQ(top.size(), 2U);
  EXPECT_EQ(top[0].playerId, "aa");
  EXPECT_EQ(top[1].playerId, "bb");
  EXPECT_EQ(store_->EntryOf(kBoard, "bb")->rank, 2);
}

TEST_P(ServicesStoreTest, ScoresAndEventsOutliveANewStoreOverTheSameData) {
  store_->SubmitScore(kBoard, "aa", 12, kNow);
  store_->SubmitScore(kBoard, "bb", 4, kNow);
  store_->AppendAnalytics("aa", {{"2026-12-24T10:00:00Z", "s1", "level_start", R"({"mode":"Challenge"})"},
                                 {"2026-12-24T10:00:05Z", "s1", "level_end", "{}"}},
                          kNow);
  // An empty batch is accepted and adds nothing: the count checked after reopening is still the 2
  // events from the call before.
  store_->AppendAnalytics("aa", {}, kNow);
  Open();
  EXPECT_TRUE(store_->Reachable());
  ASSERT_EQ(store_->Top(kBoard, 10).size(), 2U);
  EXPECT_EQ(store_->EntryOf(kBoard, "bb")->rank, 2);
  EXPECT_EQ(store_->AnalyticsCount(), 2);
}

// The parameter does double duty: SetUp and Open compare it to choose the store, and the lambda
// makes it the test name's suffix, so it may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Stores, ServicesStoreTest, ::testing::Values("sqlite", "redis"),
                         [](const auto& info) { return info.param; });

// What only a shared store can do: lose its server and get it back.
TEST(RedisServicesStore, FailsClearlyWhileRedisIsDownAndRecoversByItself) {
  testsupport::RedisServer redis;
  // Available is asked only when the server is not running, to tell a machine without Redis, where
  // the test is skipped, from a server that failed to start, which is a failure.
  if (!redis.Running()) {
    if (!testsupport::RedisServer::Available()) GTEST_SKIP() << testsupport::RedisServer::kMissing;
    FAIL() << "redis-server did not start";
  }
  RedisServicesStore store(RedisAddress{"127.0.0.1", redis.Port()});
  store.SubmitScore(kBoard, "aa", 3, kNow);
  redis.Stop();
  // Reachable reports the outage as false, whereas the calls that need data throw, so a caller
  // cannot mistake a lost server for an empty board.
  EXPECT_FALSE(store.Reachable());
  EXPECT_THROW(store.SubmitScore(kBoard, "bb", 5, kNow), RedisError);
  EXPECT_THROW(store.Top(kBoard, 10), RedisError);
  ASSERT_TRUE(redis.Start());
  // The same store object is polled every 50 ms for at most 5 s. Running out of time only ends the
  // loop; the assertion after it is what fails the test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!store.Reachable() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  ASSERT_TRUE(store.Reachable());
  // This is the same score that threw during the outage. It counts as an improvement only if the
  // failed attempt stored nothing, since an equal score would not improve.
  EXPECT_TRUE(store.SubmitScore(kBoard, "bb", 5, kNow).improved);
  EXPECT_EQ(store.EntryOf(kBoard, "aa")->rank, 2) << "the score from before the outage is kept";
}

// Analytics are a stream capped near its length, while the count of accepted events keeps growing.
TEST(RedisServicesStore, KeepsTheAnalyticsStreamBounded) {
  testsupport::RedisServer redis;
  if (!redis.Running()) {
    if (!testsupport::RedisServer::Available()) GTEST_SKIP() << testsupport::RedisServer::kMissing;
    FAIL() << "redis-server did not start";
  }
  RedisServicesStore store(RedisAddress{"127.0.0.1", redis.Port()}, 100);
  const std::vector<AnalyticsEvent> batch(50, AnalyticsEvent{"2026-12-24T10:00:00Z", "s1", "tap", "{}"});
  // 100 batches of 50 events make the 5000 that AnalyticsCount must report, although the store is
  // built with a cap of 100. The count therefore cannot be taken from the stream's length.
  for (int i = 0; i < 100; ++i) store.AppendAnalytics("aa", batch, kNow);
  EXPECT_EQ(store.AnalyticsCount(), 5000);
  // A second connection reads the stream's real length past the store. Approximate trimming drops
  // only whole internal nodes, so the length may stay somewhat above 100 but not fall below it;
  // the test allows 100 to 999.
  RedisConnection direct(RedisAddress{"127.0.0.1", redis.Port()});
  const RedisReply length = direct.Run({"XLEN", "swishvale:{analytics}:events"});
  EXPECT_LT(length->integer, 1000) << "approximate trimming keeps it near 100";
  EXPECT_GE(length->integer, 100);
}

// A node on Redis: while Redis is down its API refuses what needs the store and its health check says
// why; once Redis is back it serves again without a restart.
TEST(RedisServicesStore, TheApiRefusesSubmissionsAndReportsTheStoreUnreachableWhileRedisIsDown) {
  testsupport::RedisServer redis;
  if (!redis.Running()) {
    if (!testsupport::RedisServer::Available()) GTEST_SKIP() << testsupport::RedisServer::kMissing;
    FAIL() << "redis-server did not start";
  }
  RedisServicesStore store(RedisAddress{"127.0.0.1", redis.Port()});
  SigningKey key{};
  key.fill(5);
  ServicesSettings settings;
  settings.boards = {kBoard};
  netcode::ManualClock clock;
  NodeMetrics metrics;
  testsupport::ClaimingVerifier verifier;
  ServicesApi api(settings, key, store, clock, [] { return kNow; }, &metrics, &verifier);
  // Each request carries a newly issued token for the same player, signed with the key the API was
  // given, so a status other than 200 comes from the store's state and not from authorization.
  const auto call = [&](const std::string& method, const std::string& path, const std::string& body = "") {
    metrics.PublishRelay({});
    ApiRequest request;
    request.method = method;
    request.path = path;
    request.remoteAddress = "127.0.0.1";
    request.authorization = "Bearer " + IssueToken(key, "ab000000000000000000000000000000", kNow);
    request.body = body;
    return api.Handle(request);
  };
  const std::string scores = std::string("/v1/leaderboards/") + kBoard + "/scores";
  EXPECT_EQ(call("POST", scores, testsupport::ClaimedScoreBody(4)).status, 200);
  EXPECT_EQ(call("GET", "/healthz").status, 200);

  redis.Stop();
  // The refused 6 is sent again after the restart. It beats the 4 stored before the outage, so the
  // final best of 6 shows that the API writes to the store again.
  const ApiResponse refused = call("POST", scores, testsupport::ClaimedScoreBody(6));
  EXPECT_EQ(refused.status, 503);
  EXPECT_EQ(nlohmann::json::parse(refused.body)["error"], "storage unavailable");
  const ApiResponse health = call("GET", "/healthz");
  EXPECT_EQ(health.status, 503);
  EXPECT_EQ(nlohmann::json::parse(health.body)["store"], "unreachable");

  ASSERT_TRUE(redis.Start());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  // Recovery is awaited through the health check itself, using the same api and store objects as
  // before the outage.
  while (call("GET", "/healthz").status != 200 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const ApiResponse accepted = call("POST", scores, testsupport::ClaimedScoreBody(6));
  EXPECT_EQ(accepted.status, 200) << accepted.body;
  EXPECT_EQ(nlohmann::json::parse(accepted.body)["best"], 6);
}

// Two nodes' APIs on one Redis: a player's and an address's allowances are spent at both together.
TEST(RedisServicesStore, RequestLimitsHoldAcrossNodes) {
  testsupport::RedisServer redis;
  if (!redis.Running()) {
    if (!testsupport::RedisServer::Available()) GTEST_SKIP() << testsupport::RedisServer::kMissing;
    FAIL() << "redis-server did not start";
  }
  SigningKey key{};
  key.fill(5);
  ServicesSettings settings;
  settings.boards = {kBoard};
  // Bursts of 3 and 5 make the limits quick to reach. At 0.01 a second one request takes 100 s to
  // come back, so no allowance returns while the test runs.
  settings.limits.playerBurst = 3;
  settings.limits.playerPerSecond = 0.01;
  settings.limits.addressBurst = 5;
  settings.limits.addressPerSecond = 0.01;
  netcode::ManualClock clock;
  RedisServicesStore storeB(RedisAddress{"127.0.0.1", redis.Port()});
  RedisServicesStore storeC(RedisAddress{"127.0.0.1", redis.Port()});
  ServicesApi nodeB(settings, key, storeB, clock, [] { return kNow; });
  ServicesApi nodeC(settings, key, storeC, clock, [] { return kNow; });
  const auto call = [&](ServicesApi& node, const std::string& player, const std::string& address) {
    ApiRequest request;
    request.method = "GET";
    request.path = std::string("/v1/leaderboards/") + kBoard;
    request.remoteAddress = address;
    request.authorization = "Bearer " + IssueToken(key, player, kNow);
    return node.Handle(request).status;
  };
  const std::string player = "ab000000000000000000000000000000";
  // Each call comes from a new address, so only the player's allowance can run out: three requests
  // over both nodes use it up and the fourth gets 429.
  EXPECT_EQ(call(nodeB, player, "10.0.0.1"), 200);
  EXPECT_EQ(call(nodeC, player, "10.0.0.2"), 200);
  EXPECT_EQ(call(nodeB, player, "10.0.0.3"), 200);
  EXPECT_EQ(call(nodeC, player, "10.0.0.4"), 429) << "the player's allowance is spent over both nodes";
  for (int i = 0; i < 3; ++i) EXPECT_EQ(call(nodeC, "cd00000000000000000000000000000" + std::to_string(i), "10.0.0.1"), 200);
  EXPECT_EQ(call(nodeB, "ef000000000000000000000000000000", "10.0.0.1"), 200);
  EXPECT_EQ(call(nodeC, "ef000000000000000000000000000001", "10.0.0.1"), 429) << "the address's allowance too";
}

TEST(RedisAddress, ParsesARedisUrlAndRefusesAnythingElse) {
  const auto full = ParseRedisAddress("redis://10.0.0.5:6380");
  ASSERT_TRUE(full);
  EXPECT_EQ(full->host, "10.0.0.5");
  EXPECT_EQ(full->port, 6380);
  // Without a port in the URL the parser falls back to 6379, the standard Redis port.
  EXPECT_EQ(ParseRedisAddress("redis://cache.internal")->port, 6379);
  // Ports must be whole numbers from 1 to 65535 with nothing after them, so 0, 99999 and 12x fail.
  // User names and database paths are refused rather than silently dropped.
  for (const char* bad : {"sqlite", "redis://", "redis://host:0", "redis://host:99999", "redis://host:12x",
                          "http://host:6379", "redis://user@host:6379", "redis://host:6379/0"}) {
    EXPECT_FALSE(ParseRedisAddress(bad)) << bad;
  }
}

}  // namespace
