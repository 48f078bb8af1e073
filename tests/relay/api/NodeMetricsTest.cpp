/*
 * Drives a ServicesApi in process, with no HTTP server, to check what it reports about its own
 * health and load. The test builds each request by hand with a chosen remote address and passes it
 * to Handle. One NodeMetrics object is shared by the API, the timed store and the test, which
 * stands in for the relay loop by calling PublishRelay. Health depends on how recent that
 * publication is, so a test that wants a healthy node has to publish first.
 */
#include <gtest/gtest.h>

#include <regex>

#include <nlohmann/json.hpp>

#include "relay/SessionTokens.hpp"
#include "relay/api/NodeMetrics.hpp"
#include "relay/api/ServicesApi.hpp"
#include "relay/api/SqliteServicesStore.hpp"
#include "relay/api/TimedServicesStore.hpp"
#include "support/ClaimingVerifier.hpp"

namespace {

using namespace relay;
using namespace relay::api;
using Json = nlohmann::json;

constexpr std::int64_t kNow = 1'800'000'000;

// A node's API as the relay program wires it: a timed store and the metrics it counts into.
class NodeMetricsTest : public ::testing::Test {
 protected:
  // The default argument lets googletest build the plain fixture, while a derived fixture passes
  // true. The key is filled here before it is handed to the API, and the same key signs the tokens
  // in Call.
  explicit NodeMetricsTest(bool metricsFromAnyAddress = false) {
    key_.fill(3);
    ServicesSettings settings;
    settings.boards = {"challenge"};
    settings.metricsFromAnyAddress = metricsFromAnyAddress;
    api_ = std::make_unique<ServicesApi>(settings, key_, timed_, clock_, [] { return kNow; }, &metrics_, &verifier_);
  }

  // The default address is loopback, so a call to /metrics is admitted unless a test names another
  // address. A token issued at the API's own fixed time goes with each request, so it never
  // expires during a test.
  ApiResponse Call(const std::string& method, const std::string& path, const std::string& address = "127.0.0.1",
                   const std::string& body = "") {
    ApiRequest request;
    request.method = method;
    request.path = path;
    request.remoteAddress = address;
    request.authorization = "Bearer " + IssueToken(key_, "ab000000000000000000000000000000", kNow);
    request.body = body;
    return api_->Handle(request);
  }

  SigningKey key_{};
  netcode::ManualClock clock_;
  SqliteServicesStore store_{":memory:"};
  NodeMetrics metrics_;
  testsupport::ClaimingVerifier verifier_;
  // Built from store_ and metrics_, so it must stay below them: members are initialised in
  // declaration order. api_ comes last and is therefore destroyed before the things it uses.
  TimedServicesStore timed_{store_, metrics_};
  std::unique_ptr<ServicesApi> api_;
};

TEST_F(NodeMetricsTest, HealthNeedsTheStoreAndARelayLoopThatKeepsPublishing) {
  EXPECT_EQ(Call("GET", "/healthz").status, 503) << "the loop has not published yet";
  metrics_.PublishRelay({});
  const ApiResponse healthy = Call("GET", "/healthz", "203.0.113.9");
  EXPECT_EQ(healthy.status, 200) << "anyone may ask whether the node is healthy";
  EXPECT_EQ(Json::parse(healthy.body)["status"], "ok");

  // Publishing with a time one second past the silence limit makes the loop look stalled without a
  // real wait, and replaces the fresh publication above.
  metrics_.PublishRelay({}, NodeMetrics::Clock::now() - NodeMetrics::kLoopSilenceLimit - std::chrono::seconds(1));
  const ApiResponse stalled = Call("GET", "/healthz");
  EXPECT_EQ(stalled.status, 503);
  EXPECT_EQ(Json::parse(stalled.body)["relayLoop"], "stopped");
  EXPECT_EQ(Call("POST", "/healthz").status, 405);
}

TEST_F(NodeMetricsTest, MetricsCountRequestsByRouteTemplateAndTheRelaysFigures) {
  // The four figures differ from one another, so a value printed under the wrong name would be
  // noticed.
  RelayFigures figures;
  figures.allocations = 3;
  figures.connections = 6;
  figures.stats.signIns = 41;
  figures.stats.droppedRateLimited = 5;
  metrics_.PublishRelay(figures);
  ASSERT_EQ(Call("POST", "/v1/leaderboards/challenge/scores", "127.0.0.1", testsupport::ClaimedScoreBody(12)).status, 200);
  Call("GET", "/v1/leaderboards/challenge");
  // An unknown board still matches the route template, so it counts as a 404 under {board}. The
  // two invented paths below match no route and share the label "other", which is why that count
  // is 2.
  Call("GET", "/v1/leaderboards/nosuchboard");
  Call("GET", "/etc/passwd-42");
  Call("GET", "/another-made-up-path");

  const ApiResponse answer = Call("GET", "/metrics");
  ASSERT_EQ(answer.status, 200);
  EXPECT_EQ(answer.contentType.rfind("text/plain", 0), 0u);
  const std::string& text = answer.body;
  // The newline at the end of each expected line makes the match exact: "connections 6" alone
  // would also be found in "connections 60".
  for (const char* line : {"swishvale_relay_allocations 3\n", "swishvale_relay_connections 6\n",
                           "swishvale_relay_sign_ins_total 41\n",
                           "swishvale_relay_dropped_packets_total{reason=\"rate_limited\"} 5\n",
                           "swishvale_relay_http_requests_total{route=\"/v1/leaderboards/{board}/scores\",status=\"200\"} 1\n",
                           "swishvale_relay_http_requests_total{route=\"/v1/leaderboards/{board}\",status=\"200\"} 1\n",
                           "swishvale_relay_http_requests_total{route=\"/v1/leaderboards/{board}\",status=\"404\"} 1\n",
                           "swishvale_relay_http_requests_total{route=\"other\",status=\"404\"} 2\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
  EXPECT_EQ(text.find("passwd"), std::string::npos) << "a path as sent never becomes a label";
  // The score's submission read and wrote the store; each call was timed.
  const std::regex storeCalls(R"(swishvale_relay_store_call_duration_seconds_count (\d+))");
  std::smatch match;
  ASSERT_TRUE(std::regex_search(text, match, storeCalls)) << text;
  EXPECT_GE(std::stoi(match[1]), 3);
  // Every sample line is "name{labels} value" with the prefix.
  const std::regex sample(R"re(^swishvale_relay_[a-z_]+(\{([a-z_]+="[^"]*",?)+\})? [0-9.e+-]+$)re");
  // Apart from the HELP and TYPE lines, each line has to match the sample pattern in full, so a
  // stray blank line fails too.
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("# HELP ") || line.starts_with("# TYPE ")) continue;
    EXPECT_TRUE(std::regex_match(line, sample)) << line;
  }
}

TEST_F(NodeMetricsTest, MetricsAnswerThisMachineOnlyUnlessOpened) {
  metrics_.PublishRelay({});
  for (const char* loopback : {"127.0.0.1", "127.8.9.10", "::1", "::ffff:127.0.0.1"}) {
    EXPECT_EQ(Call("GET", "/metrics", loopback).status, 200) << loopback;
  }
  // "1270.0.0.1" would get past a check that only looked for a leading "127". An empty address
  // counts as remote.
  for (const char* remote : {"10.0.0.7", "203.0.113.9", "::ffff:10.1.2.3", "1270.0.0.1", ""}) {
    EXPECT_EQ(Call("GET", "/metrics", remote).status, 403) << remote;
  }
}

class OpenMetricsTest : public NodeMetricsTest {
 protected:
  OpenMetricsTest() : NodeMetricsTest(true) {}
};

TEST_F(OpenMetricsTest, AnyAddressMayReadThemWhenTheSettingSaysSo) {
  EXPECT_EQ(Call("GET", "/metrics", "203.0.113.9").status, 200);
}

}  // namespace
