#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>

#include "relay/JoinCodeDirectory.hpp"
#include "relay/RelayServiceFixture.hpp"
#include "support/RedisServer.hpp"

namespace relay::test {
namespace {

using netcode::RelayStatus;

// Three relay nodes sharing one private Redis, each with its own service and clock, as three
// processes on three machines would be.
class RelayNodes : public ::testing::Test {
 protected:
  static constexpr std::array<const char*, 3> kAddresses{"10.0.0.1:7778", "10.0.0.2:7778", "10.0.0.3:7778"};

  void SetUp() override {
    if (!testsupport::RedisServer::Available()) GTEST_SKIP() << testsupport::RedisServer::kMissing;
    redis_ = std::make_unique<testsupport::RedisServer>();
    ASSERT_TRUE(redis_->Running()) << "redis-server did not start";
    for (std::size_t i = 0; i < kAddresses.size(); ++i) {
      directories_[i] = std::make_unique<JoinCodeDirectory>(RedisAddress{"127.0.0.1", redis_->Port()}, kAddresses[i]);
      nodes_[i] = std::make_unique<RelayFixture>(Config(), directories_[i].get());
    }
  }

  virtual RelayConfig Config() { return TestConfig(); }

  RelayFixture& Node(std::size_t i) { return *nodes_[i]; }
  JoinCodeDirectory& Directory(std::size_t i) { return *directories_[i]; }

  // A host signed in at node `at` with an allocation there and its code.
  struct Hosted {
    std::string token;
    std::string allocationId;
    std::vector<std::uint8_t> connectionData;
    std::string code;
  };
  Hosted Host(std::size_t at, ConnectionId connection) {
    RelayFixture& node = Node(at);
    node.Connect(connection);
    Hosted hosted;
    hosted.token = node.SignIn(connection).token;
    const auto created = node.Create(connection, hosted.token);
    EXPECT_EQ(created.status, RelayStatus::Ok);
    hosted.allocationId = created.allocationId;
    hosted.connectionData = created.connectionData;
    hosted.code = node.Code(connection, hosted.token, created.allocationId).joinCode;
    return hosted;
  }

  std::unique_ptr<testsupport::RedisServer> redis_;
  std::array<std::unique_ptr<JoinCodeDirectory>, 3> directories_;
  std::array<std::unique_ptr<RelayFixture>, 3> nodes_;
};

TEST_F(RelayNodes, AJoinAskedAtAnotherNodeIsAnsweredWithTheNodeThatHoldsTheCode) {
  const Hosted hosted = Host(0, 1);
  Node(2).Connect(5);
  const std::string friendToken = Node(2).SignIn(5).token;
  const auto moved = Node(2).Join(5, friendToken, hosted.code);
  EXPECT_EQ(moved.status, RelayStatus::Moved);
  EXPECT_EQ(moved.nodeAddress, kAddresses[0]);

  // The friend's session, signed at node C, is good at node A, where the match is played.
  Node(0).Connect(6);
  const auto joined = Node(0).Join(6, friendToken, hosted.code);
  ASSERT_EQ(joined.status, RelayStatus::Ok);
  EXPECT_EQ(joined.allocationId, hosted.allocationId);
  ASSERT_EQ(Node(0).Bind(1, hosted.token, hosted.allocationId, hosted.connectionData).status, RelayStatus::Ok);
  EXPECT_EQ(Node(0).Bind(6, friendToken, joined.allocationId, joined.connectionData).status, RelayStatus::Ok);

  Node(1).Connect(7);
  EXPECT_EQ(Node(1).Join(7, friendToken, "ZZZZZZ").status, RelayStatus::NotFound) << "a code no node holds";
}

TEST_F(RelayNodes, AnEndedAllocationTakesItsCodeOutOfTheDirectory) {
  const Hosted hosted = Host(0, 1);
  ASSERT_TRUE(Directory(2).Find(hosted.code));
  EXPECT_EQ(Directory(2).Find(hosted.code)->allocationId, hosted.allocationId);
  ASSERT_EQ(Node(0).Bind(1, hosted.token, hosted.allocationId, hosted.connectionData).status, RelayStatus::Ok);
  Node(0).service.OnDisconnect(1);
  EXPECT_FALSE(Directory(2).Find(hosted.code)) << "the host left";

  const Hosted unused = Host(1, 2);
  Node(1).clock.Advance(Node(1).service.Config().unusedAllocationLifetime);
  Node(1).service.Tick();
  EXPECT_FALSE(Directory(0).Find(unused.code)) << "the allocation expired unused";
}

TEST_F(RelayNodes, ClaimsAreKeptAliveWhileTheAllocationLivesAndLapseWhenTheNodeIsGone) {
  const Hosted hosted = Host(0, 1);
  ASSERT_EQ(Node(0).Bind(1, hosted.token, hosted.allocationId, hosted.connectionData).status, RelayStatus::Ok);
  RedisConnection redis(RedisAddress{"127.0.0.1", redis_->Port()});
  const std::string key = "swishvale:code:{" + hosted.code + "}";
  const long long claimed = redis.Run({"TTL", key})->integer;
  EXPECT_GT(claimed, 0) << "a claim expires unless its node keeps it alive";
  EXPECT_LE(claimed, JoinCodeDirectory::kClaimLifetime.count());
  redis.Run({"EXPIRE", key, "5"});
  Node(0).clock.Advance(JoinCodeDirectory::kClaimLifetime / 2);
  Node(0).service.Tick();
  EXPECT_GT(redis.Run({"TTL", key})->integer, 30) << "refreshed";
  // Redis lost the claim (restarted without its data): the holder registers it again.
  redis.Run({"DEL", key});
  Node(0).clock.Advance(JoinCodeDirectory::kClaimLifetime / 2);
  Node(0).service.Tick();
  EXPECT_TRUE(Directory(1).Find(hosted.code));
}

TEST_F(RelayNodes, GuessingCodesAtSeveralNodesIsNoFasterThanAtOne) {
  const Hosted hosted = Host(0, 1);
  const RelayConfig config = TestConfig();
  Node(1).Connect(5);
  const std::string guesser = Node(1).SignIn(5).token;
  const int burst = static_cast<int>(config.failedJoinBurst);
  for (int i = 0; i < burst; ++i) {
    RelayFixture& node = Node(static_cast<std::size_t>(i % 3));
    node.Connect(10 + static_cast<ConnectionId>(i));
    EXPECT_EQ(node.Join(10 + static_cast<ConnectionId>(i), guesser, "GUESS" + std::to_string(i)).status,
              RelayStatus::NotFound)
        << i;
  }
  Node(2).Connect(20);
  EXPECT_EQ(Node(2).Join(20, guesser, "GUESSX").status, RelayStatus::LimitExceeded);
  EXPECT_EQ(Node(0).Join(10, guesser, hosted.code).status, RelayStatus::LimitExceeded)
      << "even the right code, at the node that holds it";
}

// Enough room for one player to make many allocations, to look for a shared code.
class ManyAllocations : public RelayNodes {
 protected:
  RelayConfig Config() override {
    RelayConfig config = TestConfig();
    config.maxAllocationsPerPlayer = 1'000'000;
    config.maxAllocationsPerAddress = 1'000'000;
    config.maxAllocations = 1'000'000;
    config.requestBurst = 1e9;
    return config;
  }
};

TEST_F(ManyAllocations, TenThousandAllocationsOverThreeNodesNeverShareACode) {
  constexpr int kAllocations = 10'000;
  std::array<std::string, 3> tokens;
  for (std::size_t i = 0; i < 3; ++i) {
    Node(i).Connect(1);
    tokens[i] = Node(i).SignIn(1).token;
  }
  std::set<std::string> codes;
  for (int i = 0; i < kAllocations; ++i) {
    const std::size_t at = static_cast<std::size_t>(i % 3);
    const auto created = Node(at).Create(1, tokens[at]);
    ASSERT_EQ(created.status, RelayStatus::Ok) << i;
    codes.insert(Node(at).Code(1, tokens[at], created.allocationId).joinCode);
  }
  EXPECT_EQ(codes.size(), static_cast<std::size_t>(kAllocations));
}

TEST_F(RelayNodes, WithoutRedisAMatchGoesOnWhileNewAllocationsAndJoinsAreRefusedUntilItIsBack) {
  const Hosted hosted = Host(0, 1);
  ASSERT_EQ(Node(0).Bind(1, hosted.token, hosted.allocationId, hosted.connectionData).status, RelayStatus::Ok);
  Node(0).Connect(2);
  const std::string friendToken = Node(0).SignIn(2).token;
  const auto joined = Node(0).Join(2, friendToken, hosted.code);
  ASSERT_EQ(Node(0).Bind(2, friendToken, joined.allocationId, joined.connectionData).status, RelayStatus::Ok);

  redis_->Stop();
  netcode::ByteWriter data(64);
  const std::vector<std::uint8_t> payload{1, 2, 3};
  netcode::WriteRelayData(data, 0, payload);
  const auto before = Node(0).service.Stats().packetsForwarded;
  Node(0).Raw(2, 1, {data.Bytes().begin(), data.Bytes().end()});
  EXPECT_EQ(Node(0).service.Stats().packetsForwarded, before + 1) << "the match held here goes on";
  Node(0).Connect(3);
  EXPECT_EQ(Node(0).Create(3, friendToken).status, RelayStatus::Unavailable);
  EXPECT_EQ(Node(0).Join(3, friendToken, hosted.code).status, RelayStatus::Unavailable);

  ASSERT_TRUE(redis_->Start());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  RelayStatus status = RelayStatus::Unavailable;
  while (status == RelayStatus::Unavailable && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    status = Node(0).Create(3, friendToken).status;
  }
  EXPECT_EQ(status, RelayStatus::Ok) << "the node recovers by itself";
  Node(2).Connect(4);
  EXPECT_EQ(Node(2).Join(4, friendToken, hosted.code).status, RelayStatus::Moved)
      << "the held match's code survived the outage";
}

}  // namespace
}  // namespace relay::test
