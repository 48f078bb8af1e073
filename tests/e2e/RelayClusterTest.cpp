/*
 * Runs three relay nodes over one Redis store and checks that a player may ask a different node
 * than the one that holds the match or took the score. The fixture starts Redis, writes the shared
 * signing secret and only then starts the nodes, as each is given the store's address and the
 * secret's path. One test drives real games through the console and stops Redis in mid-match; the
 * other speaks HTTP to the services ports with tokens it signs itself.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "TwoGames.hpp"
#include "relay/SessionTokens.hpp"
#include "support/ClaimingVerifier.hpp"
#include "support/RedisServer.hpp"
#include "support/TempDir.hpp"

namespace {

using e2e::Game;
using e2e::Json;
using e2e::Relay;
using e2e::StepBothUntil;
using namespace std::chrono_literals;

// The host's list must be exactly [0, 1]: the host itself and one friend. A third client or
// another id does not pass.
bool Connected(const Json& host, const Json& client) {
  return host["NetworkStatus"]["connectedClients"] == Json::array({0, 1}) &&
         client["NetworkStatus"]["isConnectedClient"] == true;
}

// A private Redis and three relay nodes on loopback sharing it and one signing secret, as
// scripts/cluster runs them.
class RelayCluster : public ::testing::Test {
 protected:
  static constexpr std::uint8_t kSecretByte = 0x2a;

  void SetUp() override {
    if (!testsupport::RedisServer::Available()) GTEST_SKIP() << testsupport::RedisServer::kMissing;
    redis_ = std::make_unique<testsupport::RedisServer>();
    ASSERT_TRUE(redis_->Running()) << "redis-server did not start";
    const auto secret = dir_.path() / "cluster-secret.key";
    // Hex gives 64 digits and so takes the place of the whole string: the file holds 32 equal
    // bytes in hex and a line end. The temporary stream closes at the end of the statement, before
    // a node is started.
    std::ofstream(secret) << std::string(64, '0').replace(0, 64, Hex(kSecretByte)) << "\n";
    // Each node keeps a data folder of its own; what they share is the store and the secret. The
    // order of the names fixes which node A(), B() and C() return.
    for (const char* name : {"a", "b", "c"}) {
      nodes_.push_back(std::make_unique<Relay>(dir_.path() / name, std::vector<std::string>{
                                                   "--store", redis_->Url(), "--secret-file", secret.string(),
                                                   "--verifier", CLAIMING_VERIFIER_BINARY}));
      ASSERT_GT(nodes_.back()->Port(), 0) << name;
      ASSERT_GT(nodes_.back()->ServicesPort(), 0) << name;
    }
  }

  static std::string Hex(std::uint8_t byte) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 32; ++i) {
      text += kDigits[byte >> 4];
      text += kDigits[byte & 15];
    }
    return text;
  }

  Relay& A() { return *nodes_[0]; }
  Relay& B() { return *nodes_[1]; }
  Relay& C() { return *nodes_[2]; }

  // The nodes are declared last and so are destroyed before Redis and before the folder they use.
  testsupport::TempDir dir_;
  std::unique_ptr<testsupport::RedisServer> redis_;
  std::vector<std::unique_ptr<Relay>> nodes_;
};

TEST_F(RelayCluster, AFriendAsksAnotherNodeAndPlaysThroughTheHostsNodeAcrossARedisOutage) {
  Game host(dir_.path() / "host", A().Address());
  Game friendAtC(dir_.path() / "friend", C().Address());
  Game latecomerAtB(dir_.path() / "latecomer", B().Address());
  for (Game* game : {&host, &friendAtC, &latecomerAtB}) ASSERT_TRUE(game->EnterNetworkScene());

  const std::string code = host.HostAndAwaitCode();
  ASSERT_FALSE(code.empty());
  ASSERT_EQ(friendAtC.Ask("join " + code)["ok"], true);
  EXPECT_EQ(friendAtC.Lobby()["clientJoinStat"], "Connecting to host");
  ASSERT_TRUE(StepBothUntil(host, friendAtC, Connected));
  // Sends a text from the friend and waits until the host shows it as the last one received. Each
  // call needs a new text, or an earlier message would satisfy the wait.
  const auto exchange = [&](const std::string& text) {
    EXPECT_EQ(friendAtC.Ask("netcheck " + text)["ok"], true);
    return StepBothUntil(host, friendAtC, [&](const Json& h, const Json&) {
      return h["ConnectionCheck_Network"]["lastFromClient"] == text;
    });
  };
  EXPECT_TRUE(exchange("through-node-a"));

  redis_->Stop();
  EXPECT_TRUE(exchange("while-redis-is-down")) << "the match held by node A goes on";
  // Signing in still works without the store, but the code cannot be resolved, so the player is
  // told it is invalid although the match is still running on node A.
  EXPECT_EQ(latecomerAtB.Ask("join " + code)["signedIn"], true);
  const Json refused = latecomerAtB.PopUpShown();
  EXPECT_EQ(refused["NotificationPopUp_Network"]["popUpMessage"], "Join code is invalid");
  EXPECT_EQ(refused["NetworkStatus"]["role"], "none");
  latecomerAtB.Ask("press closeNotificationButton");

  ASSERT_TRUE(redis_->Start());
  EXPECT_TRUE(exchange("after-redis-is-back"));
  // The friend leaves; the latecomer, asking node B, now gets the place through node A.
  EXPECT_EQ(friendAtC.Ask("press clientBackButton")["ok"], true);
  ASSERT_TRUE(StepBothUntil(host, friendAtC, [](const Json& h, const Json&) {
    return h["NetworkStatus"]["connectedClients"] == Json::array({0});
  }));
  host.Ask("press closeNotificationButton");
  ASSERT_EQ(latecomerAtB.Ask("join " + code)["ok"], true);
  // Connected does not fit here, as it demands id 1; this counts the clients and leaves the
  // newcomer's id open.
  EXPECT_TRUE(StepBothUntil(host, latecomerAtB, [](const Json& h, const Json& l) {
    return h["NetworkStatus"]["connectedClients"].size() == 2 && l["NetworkStatus"]["isConnectedClient"] == true;
  })) << "joins are accepted again once Redis is back";
}

TEST_F(RelayCluster, ABestPublishedThroughOneNodeIsOnTheBoardOfAnotherRankedAsOnOneNode) {
  // The same 32 bytes as in the secret file, so the nodes accept tokens signed here without a
  // sign-in.
  relay::SigningKey key;
  key.fill(kSecretByte);
  const auto tokenOf = [&](const std::string& player) {
    return httplib::Headers{{"Authorization", "Bearer " + relay::IssueToken(key, player, std::time(nullptr))}};
  };
  httplib::Client throughB("127.0.0.1", B().ServicesPort());
  httplib::Client throughC("127.0.0.1", C().ServicesPort());
  const std::string scores = "/v1/leaderboards/swishvale_challenge/scores";
  const std::vector<std::pair<std::string, int>> bests{{"aa000000000000000000000000000000", 7},
                                                       {"bb000000000000000000000000000000", 9},
                                                       {"cc000000000000000000000000000000", 7}};
  // Entries 0 and 2 go through node B and entry 1 through node C, while the board is read from C,
  // so two of the three scores must have come through the shared store.
  for (std::size_t i = 0; i < bests.size(); ++i) {
    httplib::Client& node = i % 2 == 0 ? throughB : throughC;
    const auto posted = node.Post(scores.c_str(), tokenOf(bests[i].first),
                                  testsupport::ClaimedScoreBody(bests[i].second), "application/json");
    ASSERT_TRUE(posted) << i;
    ASSERT_EQ(posted->status, 200) << posted->body;
  }
  const auto board = throughC.Get("/v1/leaderboards/swishvale_challenge", tokenOf("cc000000000000000000000000000000"));
  ASSERT_TRUE(board);
  ASSERT_EQ(board->status, 200) << board->body;
  const Json read = Json::parse(board->body);
  ASSERT_EQ(read["entries"].size(), 3U) << read.dump();
  // Equal scores share a rank: the 9 is first, and both 7s are second although they were posted as
  // the first and the last.
  const std::vector<std::tuple<int, std::string, int>> expected{
      {1, "bb000000000000000000000000000000", 9}, {2, "aa000000000000000000000000000000", 7},
      {2, "cc000000000000000000000000000000", 7}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(read["entries"][i]["rank"], std::get<0>(expected[i])) << i;
    EXPECT_EQ(read["entries"][i]["player"], std::get<1>(expected[i])) << i;
    EXPECT_EQ(read["entries"][i]["score"], std::get<2>(expected[i])) << i;
  }
  EXPECT_EQ(read["player"]["rank"], 2);
}

}  // namespace
