// A flood of unanswered ENet CONNECTs against a real relay on loopback: an honest player still signs in
// while it goes on, and the flood's sources get back no more bytes than they sent.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <ostream>

#include "relay/ConnectFlood.hpp"
#include "relay/RelayServer.hpp"
#include "relay/RelayServerThread.hpp"
#include "sdk/online/RelayOnlineServices.hpp"

namespace relay {
namespace {

using namespace std::chrono_literals;

struct FloodCase {
  const char* name;
  std::size_t sources;
};

std::ostream& operator<<(std::ostream& out, const FloodCase& c) { return out << c.name; }

class RelayFlood : public testing::TestWithParam<FloodCase> {
 protected:
  void SetUp() override {
    RelayServerSettings settings = test::RelayServerThread::Defaults();
    settings.maxPeers = kSlots;
    server_ = std::make_unique<RelayServer>(settings);
    std::string error;
    ASSERT_TRUE(server_->Start(error)) << error;
    flood_ = std::make_unique<test::ConnectFlood>(server_->Port(), GetParam().sources);
  }

  void ServiceFor(std::chrono::milliseconds span) {
    const auto until = std::chrono::steady_clock::now() + span;
    while (std::chrono::steady_clock::now() < until) {
      server_->ServiceOnce(1ms);
      flood_->Drain();
    }
  }

  static constexpr std::size_t kSlots = 64;
  std::unique_ptr<RelayServer> server_;
  std::unique_ptr<test::ConnectFlood> flood_;
};

TEST_P(RelayFlood, UnprovenSourcesGetBackNoMoreThanTheySent) {
  flood_->Send(kSlots / 2);  // fewer than the slots, so every one of them could be answered
  // ENet repeats its answer to an unacknowledged CONNECT; give the repeats time to show.
  ServiceFor(1600ms);
  EXPECT_LE(flood_->BytesReceived(), flood_->BytesSent())
      << flood_->DatagramsSent() << " CONNECTs drew " << flood_->DatagramsReceived() << " replies";
}

TEST_P(RelayFlood, HonestPlayerSignsInWhileTheFloodGoesOn) {
  flood_->Send(3 * kSlots);  // enough to fill every slot
  ServiceFor(100ms);
  sdk::online::RelayOnlineServices player({"127.0.0.1:" + std::to_string(server_->Port())});
  player.Initialize([](const sdk::online::OnlineError&) {});
  std::optional<bool> signedIn;
  player.SignInAnonymously([&](const sdk::online::OnlineResult<std::string>& result) { signedIn = result.Ok(); });
  const auto deadline = std::chrono::steady_clock::now() + 8s;
  while (!signedIn && std::chrono::steady_clock::now() < deadline) {
    flood_->Send(2);
    server_->ServiceOnce(1ms);
    player.Poll();
    flood_->Drain();
  }
  ASSERT_TRUE(signedIn.has_value()) << "no answer at all";
  EXPECT_TRUE(*signedIn) << "the honest sign-in failed during the flood";
}

// Machines that really receive at their addresses keep completing the address check from many ports
// of a few addresses, more of them than the relay has half-open entries (a table of 64 here, so the
// test needs few sockets): the honest player, on an address of its own, still signs in.
TEST(RelayHandshakeFlood, HonestPlayerSignsInWhileManySourcesKeepProvingThemselves) {
  RelayServerSettings settings = test::RelayServerThread::Defaults();
  settings.gate.maxHalfOpen = 64;
  RelayServer server(settings);
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  test::ConnectFlood flood(server.Port(), 10, 8);
  const auto serviceWhileFlooding = [&](int rounds, const std::function<void()>& alsoDo) {
    for (int round = 0; round < rounds; ++round) {
      flood.SendHandshakes(40);
      server.ServiceOnce(0ms);
      if (round % 10 == 0) flood.Drain();
      alsoDo();
    }
  };
  serviceWhileFlooding(2000, [] { std::this_thread::sleep_for(100us); });
  ASSERT_EQ(flood.Cookies(), flood.Sources()) << "every flood source passes the address check";

  sdk::online::RelayOnlineServices player({"127.0.0.1:" + std::to_string(server.Port())});
  player.Initialize([](const sdk::online::OnlineError&) {});
  std::optional<bool> signedIn;
  player.SignInAnonymously([&](const sdk::online::OnlineResult<std::string>& result) { signedIn = result.Ok(); });
  const auto deadline = std::chrono::steady_clock::now() + 8s;
  while (!signedIn && std::chrono::steady_clock::now() < deadline) {
    serviceWhileFlooding(1, [&] {
      player.Poll();
      std::this_thread::sleep_for(100us);
    });
  }
  ASSERT_TRUE(signedIn.has_value()) << "the game would have given up after 8 s";
  EXPECT_TRUE(*signedIn);
}

INSTANTIATE_TEST_SUITE_P(Sources, RelayFlood,
                         testing::Values(FloodCase{"OneSocket", 1}, FloodCase{"ManyAddresses", 96}),
                         [](const testing::TestParamInfo<FloodCase>& info) { return info.param.name; });

}  // namespace
}  // namespace relay
