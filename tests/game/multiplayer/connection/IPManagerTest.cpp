/*
 * Boots the two-player scene without starting a relay, then checks that the IPv4 address IPManager
 * finds reaches both its hidden label and the direct transport's settings.
 */
#include <regex>

#include "game/multiplayer/connection/ConnectionFixture.hpp"
#include "game/multiplayer/connection/IPManager.hpp"
#include "netcode/manager/NetworkManager.hpp"
#include "netcode/transport/EnetTransport.hpp"

namespace game {
namespace {

using IPManagerScene = test::ConnectionFixture;

TEST_F(IPManagerScene, ShowsTheLocalAddressAndPointsTheDirectTransportAtItOnTheGamePort) {
  Boot("127.0.0.1:9");
  ASSERT_NE(IPManager::instance, nullptr);
  const std::string address = IPManager::instance->GetLocalIPv4();
  // The address depends on the machine running the test, so an empty one skips the test rather
  // than failing it.
  if (address.empty()) GTEST_SKIP() << "this machine's host name has no IPv4 address";
  EXPECT_TRUE(std::regex_match(address, std::regex(R"(\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3})"))) << address;
  Frames(1);
  EXPECT_EQ(IPManager::instance->ipText->text, address);
  EXPECT_FALSE(IPManager::instance->ipText->gameObject().activeSelf()) << "the address is for developers: kept, not drawn";
  auto* net = world_->FindSystem<netcode::NetworkManager>();
  // The cast gives null for any other kind of transport, so the assertion below must pass before
  // the settings are read.
  const auto* direct = dynamic_cast<netcode::EnetTransport*>(net->GetTransport());
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(direct->Settings().address, address);
  EXPECT_EQ(direct->Settings().port, 7777);
  EXPECT_TRUE(direct->Settings().listenAddress.empty());
}

}  // namespace
}  // namespace game
