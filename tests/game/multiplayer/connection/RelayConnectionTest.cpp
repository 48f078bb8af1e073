/*
 * Tests signing in, hosting and joining through a relay that runs on this machine, along with the
 * messages shown when a step fails. The managers do their work in sequences that advance with the
 * world's frames, so the helpers start one and run frames until it has ended. Hosting and joining
 * need a completed sign-in, so the tests call SignIn first. Host and client managers live in the
 * same world, which lets one test host a match and then join it by its code.
 */
#include <regex>

#include "engine/core/GameObject.hpp"
#include "game/multiplayer/connection/ClientManager.hpp"
#include "game/multiplayer/connection/ConnectionFixture.hpp"
#include "game/multiplayer/connection/HostManager.hpp"
#include "game/multiplayer/connection/MenuManager_Network.hpp"
#include "game/multiplayer/connection/NotificationPopUp_Network.hpp"
#include "netcode/manager/NetworkManager.hpp"
#include "netcode/transport/RelayTransport.hpp"

namespace game {
namespace {

using test::ConnectionFixture;

class RelayConnection : public ConnectionFixture {
 protected:
  // The sequence ends after a failure as well, so isInitialized decides the result. A sequence
  // still running when FramesUntil gives up counts as a failure too.
  bool SignIn() {
    GamingServiceManager::instance->InitializeGS();
    return FramesUntil([] { return !GamingServiceManager::instance->IsSequenceRunning("InitializeGS"); }) &&
           GamingServiceManager::instance->isInitialized;
  }
  // The wait's own result is not used: callers tell success from failure by the code, which is
  // empty if hosting failed.
  std::string Host() {
    auto& host = Find<HostManager>();
    host.StartHost();
    FramesUntil([&host] { return !host.IsSequenceRunning("StartHost"); });
    return host.JoinCode;
  }
  // The pop-up's message once it has shown, with which control it offers.
  struct Shown {
    std::string message;
    bool home = false;
    bool close = false;
  };
  // The pop-up fades in over several frames, so its content is read once it is fully visible, or
  // when the wait runs out.
  Shown PopUp() {
    auto& popUp = Find<NotificationPopUp_Network>();
    FramesUntil([&popUp] { return popUp.popUpCanvasGroup->alpha >= 1.0F; });
    return {popUp.popUpMessage->text, popUp.homeButton->gameObject().activeSelf(),
            popUp.closeNotificationButton->gameObject().activeSelf()};
  }
};

TEST_F(RelayConnection, SignInHappensOnceAndRaisesItsBroadcast) {
  BootWithRelay();
  int raised = 0;
  // The broadcast is static and outlives this test, while the handler refers to a local counter,
  // so it has to be unsubscribed before the test returns.
  const auto token = GamingServiceManager::OnGSInitialized.Subscribe([&raised] { ++raised; });
  ASSERT_TRUE(SignIn());
  EXPECT_TRUE(Logged("info: Player ID: "));
  const std::string player = GamingServiceManager::instance->Services().PlayerId();
  EXPECT_EQ(player.size(), 32u);

  // A second visit to the scene finds the manager signed in and does not sign in again.
  world_->LoadScene(kGameScene);
  Frames(2);
  world_->LoadScene(kNetworkScene);
  Frames(2);
  // Asks for a sign-in once more by hand; the unchanged player id and the single broadcast show
  // that it did nothing.
  GamingServiceManager::instance->InitializeGS();
  Frames(30);
  EXPECT_EQ(GamingServiceManager::instance->Services().PlayerId(), player);
  EXPECT_EQ(raised, 1);
  GamingServiceManager::OnGSInitialized.Unsubscribe(token);
}

TEST_F(RelayConnection, HostGetsAJoinCodeThatOpensTheLobbysCodePage) {
  BootWithRelay();
  ASSERT_TRUE(SignIn());
  const std::string code = Host();
  // Six capital letters or digits from 2 to 9, so 0 and 1 do not occur in a code.
  EXPECT_TRUE(std::regex_match(code, std::regex("[A-Z2-9]{6}"))) << code;
  auto& menu = Find<MenuManager_Network>();
  EXPECT_EQ(menu.hostCodeField->text(), code);
  EXPECT_FALSE(world_->Resolve(menu.connecting)->activeSelf());
  FramesUntil([&menu] { return menu.cg_hostJoinCodePage->alpha >= 1.0F; });
  EXPECT_TRUE(menu.cg_hostJoinCodePage->blocksRaycasts);
  // The networking layer runs as host through the relay; stopping the host shuts it down.
  auto* net = world_->FindSystem<netcode::NetworkManager>();
  ASSERT_NE(net, nullptr);
  EXPECT_TRUE(net->IsHost());
  EXPECT_NE(dynamic_cast<netcode::RelayTransport*>(net->GetTransport()), nullptr);
  Find<HostManager>().StopHost();
  EXPECT_FALSE(net->IsListening());
  std::string log;
  // The recent lines are joined into one text because the pattern spans two of them: a line with
  // two numbers followed directly by one with a 36-character id.
  for (const auto& line : engine::log::Recent()) log += line + "\n";
  EXPECT_TRUE(std::regex_search(log, std::regex("info: server: \\d+ \\d+\ninfo: server: [0-9a-f-]{36}\n"))) << log;
}

TEST_F(RelayConnection, ThePopUpsHomeControlLeavesTheMatchThenTheScene) {
  BootWithRelay();
  ASSERT_TRUE(SignIn());
  ASSERT_FALSE(Host().empty());
  auto* net = world_->FindSystem<netcode::NetworkManager>();
  ASSERT_TRUE(net->IsListening());
  auto& popUp = Find<NotificationPopUp_Network>();
  popUp.ShowNetworkMessagePopUp(true, "Server lost. Please try again");
  // The click shuts the network down at once, but the change of scene only shows after the next
  // frame.
  ASSERT_TRUE(popUp.homeButton->Click());
  EXPECT_FALSE(net->IsListening());
  Frames(1);
  EXPECT_EQ(world_->activeScene(), kGameScene);
}

TEST_F(RelayConnection, JoinSendsTheCodeAsTypedAndAWrongOneShowsANotice) {
  BootWithRelay();
  ASSERT_TRUE(SignIn());
  const std::string code = Host();
  ASSERT_FALSE(code.empty());
  std::string lower = code;
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  auto& client = Find<ClientManager>();
  // An unknown code, the right one in small letters and the right one after a space are all
  // refused, so the client neither trims nor changes what was typed.
  for (const std::string& typed : {std::string("ZZZZZZ"), lower, " " + code}) {
    // Cleared on each pass, so the warning checked below has to come from this attempt and not
    // from the one before.
    engine::log::ClearRecent();
    client.StartClient(typed);
    FramesUntil([&client] { return !client.IsSequenceRunning("StartClient"); });
    const Shown shown = PopUp();
    EXPECT_EQ(shown.message, "Join code is invalid") << typed;
    EXPECT_TRUE(shown.close);
    EXPECT_FALSE(shown.home);
    EXPECT_TRUE(Logged("warning: failed top start client: the relay refused the request: not found")) << typed;
  }
  engine::log::ClearRecent();
  client.StartClient(code);
  FramesUntil([&client] { return !client.IsSequenceRunning("StartClient"); });
  EXPECT_TRUE(Logged("info: Client: "));
  EXPECT_TRUE(Logged("info: Host: "));
}

TEST_F(RelayConnection, WithTheRelayOutOfReachHostingShowsTheAllocationError) {
  // Boot's 300 ms request time-out lets sign-in and hosting fail well within the five seconds that
  // FramesUntil allows.
  Boot("127.0.0.1:9");  // nothing answers there
  EXPECT_FALSE(SignIn());
  EXPECT_FALSE(GamingServiceManager::instance->isInitialized);
  EXPECT_FALSE(Logged("Player ID"));
  EXPECT_TRUE(Logged("error: no answer from the relay at 127.0.0.1:9"));
  EXPECT_TRUE(Host().empty());
  const Shown shown = PopUp();
  EXPECT_EQ(shown.message, "Server allocation failed");
  EXPECT_TRUE(shown.home);
  EXPECT_FALSE(shown.close);
  auto& menu = Find<MenuManager_Network>();
  EXPECT_EQ(menu.cg_hostJoinCodePage->alpha, 0.0F);
}

}  // namespace
}  // namespace game
