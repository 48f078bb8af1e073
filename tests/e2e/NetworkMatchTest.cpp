/*
 * Plays the two-player lobby with two game processes and a relay on one machine, from the gate
 * with its rewarded ad to the match, and through the ways a connection can be lost. NetworkLobby
 * starts the relay and both games; Join takes them to a connected pair for the tests that begin
 * there. Since each side learns of the other only when both run, StepBothUntil moves the two games
 * together until a condition on both states holds. Tests of a single game without a service use
 * UnusedPort as the relay address.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <regex>

#include <nlohmann/json.hpp>

#include "TwoGames.hpp"
#include "support/TempDir.hpp"

namespace {

using e2e::Json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Long enough for a lost peer to time out (10 s) and be reported, with room for a loaded machine.
constexpr auto kLossWait = 30s;

using e2e::Game;
using e2e::Relay;
using e2e::StepBothUntil;

// A loopback UDP port that nothing listens on.
int UnusedPort() {
  // The port in the address stays zero, so the system picks a free one at bind; getsockname then
  // tells which, and closing the socket leaves it with no listener.
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  // Goes in as the size of the buffer and comes back as the size of the address written.
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  // The port is stored in network byte order: the bytes 0x1F 0x90 become 8080 on any machine.
  return ntohs(address.sin_port);
}

// The inner cast matters for bytes above 127: where char is signed they would be negative, and
// std::tolower is undefined for such values.
std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// Both sides have to agree, since one may know of the connection before the other. The host counts
// itself as client 0 and the friend is 1.
bool Connected(const Json& host, const Json& client) {
  return host["NetworkStatus"]["connectedClients"] == Json::array({0, 1}) && client["NetworkStatus"]["isConnectedClient"] == true;
}

// A relay, a hosting game and a friend joined to it through the lobby.
class NetworkLobby : public ::testing::Test {
 protected:
  // A failed assertion here keeps the test body from running, so the tests can rely on a relay
  // with a port and on two games in the network scene.
  void SetUp() override {
    ASSERT_GT(relay_.Port(), 0);
    ASSERT_TRUE(host_.EnterNetworkScene());
    ASSERT_TRUE(client_.EnterNetworkScene());
  }
  // Hosts, joins with the code and returns once both sides report the connection. The code stays
  // in code_ for tests that compare it with the page later.
  void Join() {
    code_ = host_.HostAndAwaitCode();
    ASSERT_FALSE(code_.empty());
    ASSERT_EQ(client_.Ask("join " + code_)["ok"], true);
    ASSERT_TRUE(StepBothUntil(host_, client_, Connected));
  }

  // The order of these members matters: the relay needs the directory, and both games need the
  // relay's address in their initialisers. Destruction runs the other way, so the games go before
  // the relay and the directory goes last.
  testsupport::TempDir dir_;
  Relay relay_{dir_.path() / "relay"};
  Game host_{dir_.path() / "host", relay_.Address()};
  Game client_{dir_.path() / "client", relay_.Address()};
  std::string code_;
};

// One long session in which each part builds on the one before: host, wrong codes, right code,
// messages both ways, then the friend leaves. Notices are closed between the parts, so that the
// next one seen is a new one.
TEST_F(NetworkLobby, TheLobbyHostsJoinsAndTheTwoHearEachOther) {
  EXPECT_EQ(host_.Lobby()["page"], "gate");
  code_ = host_.HostAndAwaitCode();
  // Six capitals or digits, without 0 and 1.
  ASSERT_TRUE(std::regex_match(code_, std::regex("[A-Z2-9]{6}"))) << code_;
  Json lobby = host_.Lobby();
  EXPECT_EQ(lobby["page"], "hostCode");
  EXPECT_EQ(lobby["hostJoinStat"], "waiting on your friend to join..");
  EXPECT_EQ(lobby["startGameButton"], false);

  // The share sheet (a recorder when headless) gets the invitation with the code on the page.
  EXPECT_EQ(host_.Ask("press shareButton")["ok"], true);
  const Json shared = host_.Ask("state")["ShareJoinCode_Network"];
  EXPECT_EQ(shared["lastSharedText"], "To join me, Enter this Swishvale game code: " + code_);
  EXPECT_EQ(shared["lastOutcome"], "Shared");

  // An unknown code is refused, typed as it may be, and the friend's page stays as it was.
  const std::string unknown = code_ == "ZZZZZZ" ? "YYYYYY" : "ZZZZZZ";
  // The unknown code is picked to differ from the real one even if that happens to be ZZZZZZ. The
  // second form is in lower case with spaces around it; the quotes keep the spaces as part of the
  // console argument.
  for (const std::string& typed : {unknown, "\" " + Lower(unknown) + " \""}) {
    // Being signed in shows that the refusal is about the code and not about the service.
    EXPECT_EQ(client_.Ask("join " + typed)["signedIn"], true);
    const Json state = client_.PopUpShown();
    EXPECT_EQ(state["NotificationPopUp_Network"]["popUpMessage"], "Join code is invalid") << typed;
    EXPECT_EQ(state["NotificationPopUp_Network"]["isError"], false);
    EXPECT_EQ(state["NetworkStatus"]["role"], "none");
    EXPECT_EQ(state["MenuManager_Network"]["page"], "clientCode");
    EXPECT_EQ(state["MenuManager_Network"]["clientJoinStat"], "Connecting to host");
    EXPECT_EQ(client_.Ask("press closeNotificationButton")["ok"], true) << typed;
    EXPECT_EQ(client_.Ask("state")["NotificationPopUp_Network"]["isShown"], false);
  }
  // An empty code, or one of spaces only, asks for one and sends nothing.
  for (const char* typed : {"\"\"", "\"   \""}) {
    EXPECT_EQ(client_.Ask(std::string("type clientCodeInputField ") + typed)["ok"], true);
    EXPECT_EQ(client_.Ask("press joinGameButton")["ok"], true);
    const Json state = client_.PopUpShown();
    EXPECT_EQ(state["NotificationPopUp_Network"]["popUpMessage"], "Join code cannot be null") << typed;
    // An attempt that had started would read "Connecting to host" here, as it did for the unknown
    // codes above.
    EXPECT_EQ(state["MenuManager_Network"]["clientJoinStat"], "");
    client_.Ask("press closeNotificationButton");
  }

  // The right code joins as people type it: in lower case, with spaces around it.
  ASSERT_EQ(client_.Ask("join \"  " + Lower(code_) + " \"")["ok"], true);
  // Waits for more than the connection: each side must also have marked the other as active. The
  // host's mark is checked again after the friend has left.
  ASSERT_TRUE(StepBothUntil(host_, client_, [](const Json& h, const Json& c) {
    return Connected(h, c) && c["NotificationPopUp_Network"]["isServerActive"] == true && h["NotificationPopUp_Network"]["isClientActive"] == true;
  }));
  // The same number as in the host's list of clients, and the sender it sees in the call below.
  EXPECT_EQ(client_.Ask("state")["NetworkStatus"]["localClientId"], 1);
  // Joining again while connected only says so.
  EXPECT_EQ(client_.Ask("press joinGameButton")["ok"], true);
  Json state = client_.PopUpShown();
  EXPECT_EQ(state["NotificationPopUp_Network"]["popUpMessage"], "You are already connected.<br>Please wait for the host to start game");
  client_.Ask("press closeNotificationButton");

  // A call from the phone to the host, which knows who sent it; then the host's to every phone.
  EXPECT_EQ(client_.Ask("netcheck from-the-phone")["ok"], true);
  EXPECT_TRUE(StepBothUntil(host_, client_, [](const Json& h, const Json&) {
    return h["ConnectionCheck_Network"]["lastFromClient"] == "from-the-phone" && h["ConnectionCheck_Network"]["lastClientId"] == 1;
  }));
  EXPECT_EQ(host_.Ask("netcheck from-the-host")["ok"], true);
  EXPECT_TRUE(StepBothUntil(host_, client_, [](const Json&, const Json& c) {
    return c["ConnectionCheck_Network"]["lastFromHost"] == "from-the-host" && c["ConnectionCheck_Network"]["hostCheckValue"] == "from-the-host";
  }));

  // The friend goes back: the host is told and waits on its page, with the same code, for another.
  EXPECT_EQ(client_.Ask("press clientBackButton")["ok"], true);
  // Waits until the host's list holds only itself and the friend has no role any more, so the
  // checks below look at both sides after the parting.
  ASSERT_TRUE(StepBothUntil(host_, client_, [](const Json& h, const Json& c) {
    return h["NetworkStatus"]["connectedClients"] == Json::array({0}) && c["NetworkStatus"]["role"] == "none";
  }));
  state = host_.PopUpSays({"Your friend got disconnected"}, 10s);
  EXPECT_EQ(state["MenuManager_Network"]["page"], "hostCode");
  EXPECT_EQ(state["MenuManager_Network"]["hostCodeField"], code_);
  EXPECT_EQ(state["MenuManager_Network"]["hostJoinStat"], "waiting on your friend to join..");
  EXPECT_EQ(state["MenuManager_Network"]["startGameButton"], false);
  EXPECT_EQ(state["NotificationPopUp_Network"]["isClientActive"], false);
  EXPECT_EQ(client_.Lobby()["page"], "choice");
  EXPECT_EQ(client_.Ask("state")["NotificationPopUp_Network"]["isShown"], false) << "leaving on purpose is no lost connection";
}

// The gate as a player passes it: the control, the rewarded ad's countdown, then its close.
void PayTheGate(Game& game) {
  // Leaves the game past the gate with the ad closed. It returns nothing because the ASSERT macros
  // need a void function.
  Json lobby = game.Lobby();
  ASSERT_EQ(lobby["page"], "gate");
  ASSERT_EQ(game.Ask("press continueButton")["ok"], true);
  EXPECT_EQ(game.Lobby()["continueButton"], false) << "the control waits for the ad";
  // The ad may take some frames to load after the press, so its appearance is waited for.
  const Json shown = game.StepUntil([](const Json& s) { return s["GoogleAdsManager"]["adOnScreen"] == "rewarded"; });
  ASSERT_EQ(shown["GoogleAdsManager"]["adOnScreen"], "rewarded");
  EXPECT_EQ(shown["MenuManager_Network"]["page"], "gate");
  // Runs the countdown out. The reward counts from then on and not from the close: the page has
  // already left the gate before the ad is closed below.
  game.Ask("advance 5.2");
  const Json paid = game.Ask("state");
  EXPECT_EQ(paid["GoogleAdsManager"]["adStatus"], "Player rewarded.");
  // Which page follows depends on the visit: a first one still has to sign in, a later one goes to
  // the choice. So only leaving the gate is checked here.
  EXPECT_NE(paid["MenuManager_Network"]["page"], "gate");
  EXPECT_EQ(paid["MenuManager_Network"]["continueButton"], true);
  EXPECT_EQ(game.Ask("ad close")["adOnScreen"], "none");
}

TEST_F(NetworkLobby, BothDevicesGoFromTheGateToTheMatchWithBothNames) {
  PayTheGate(host_);
  // The first visit signs in behind the connecting indicator, with the name input already shown.
  Json state = host_.StepUntil([](const Json& s) { return s["MenuManager_Network"]["page"] == "choice"; });
  EXPECT_EQ(state["GamingServiceManager"]["isInitialized"], true);
  EXPECT_EQ(state["MenuManager_Network"]["connecting"], false);
  EXPECT_EQ(host_.Ask("press hostButton")["ok"], true);
  // The code is read only when its page is open and the transport runs as well, so it belongs to a
  // session a friend can join.
  state = host_.StepUntil([](const Json& s) { return s["MenuManager_Network"]["page"] == "hostCode" && s["NetworkStatus"]["transportRunning"] == true; });
  code_ = state["MenuManager_Network"]["hostCodeField"];
  EXPECT_EQ(state["MenuManager_Network"]["hostJoinStat"], "waiting on your friend to join..");
  EXPECT_EQ(state["MenuManager_Network"]["startGameButton"], false);
  // The button is not available while the host is alone, and the console answers a press on such a
  // button with an error.
  EXPECT_TRUE(host_.Ask("press startGameButton").contains("error")) << "no friend yet";

  PayTheGate(client_);
  client_.StepUntil([](const Json& s) { return s["MenuManager_Network"]["page"] == "choice"; });
  EXPECT_EQ(client_.Ask("press joinButton")["ok"], true);
  EXPECT_EQ(client_.Lobby()["page"], "clientCode");
  EXPECT_EQ(client_.Ask("type clientCodeInputField " + code_)["ok"], true);
  EXPECT_EQ(client_.Ask("press joinGameButton")["ok"], true);
  EXPECT_EQ(client_.Lobby()["clientJoinStat"], "Connecting to host");
  // Both texts must hold in the same look at the two states; from then on the host may start.
  ASSERT_TRUE(StepBothUntil(host_, client_, [](const Json& h, const Json& c) {
    return h["MenuManager_Network"]["hostJoinStat"] == "Connected and Ready!!" &&
           c["MenuManager_Network"]["clientJoinStat"] == "CONNECTED!!<br>waiting on host to start game..";
  }, 20s));
  EXPECT_EQ(host_.Lobby()["startGameButton"], true);

  EXPECT_EQ(host_.Ask("start")["ok"], true);
  // Nobody typed a name, so each device must show the default ones, with the host's marked as
  // such, on both sides of the match page.
  ASSERT_TRUE(StepBothUntil(host_, client_, [](const Json& h, const Json& c) {
    const auto named = [](const Json& lobby) {
      return lobby["page"] == "match" && lobby["inGameHostPlayerName"] == "(Host)Player 1" && lobby["inGameClientPlayerName"] == "Player 2";
    };
    return named(h["MenuManager_Network"]) && named(c["MenuManager_Network"]);
  }));

  // A second visit in the same run passes the gate straight to the choice: no second sign-in.
  client_.Ask("load Game");
  // Lets the other scene run for a second, 60 frames, before going back; the process stays the
  // same, and with it the sign-in.
  client_.Ask("step 60");
  ASSERT_EQ(client_.Ask("load Game_Network")["scene"], "Game_Network");
  client_.Ask("step 2");
  PayTheGate(client_);
  // The state is read at once and not waited for, because a second sign-in would show itself as
  // another page or as the connecting indicator.
  state = client_.Ask("state");
  EXPECT_EQ(state["MenuManager_Network"]["page"], "choice");
  EXPECT_EQ(state["MenuManager_Network"]["connecting"], false);
}

// Names as players type or paste them: markup goes before the cut to 16 characters, so a coloured
// name keeps its letters, and bidirectional controls go too.
TEST_F(NetworkLobby, TypedNamesReachBothDevicesPlainAndWhole) {
  Join();
  // The opening tag alone has 15 characters, so a cut to 16 before the markup is removed would
  // leave just "A" of the name. Removed first, it leaves "Ada Lovelace" with 12, which fits whole.
  const Json typed = host_.Ask("type playerName \"<color=#ff0000>Ada</color> Lovelace\"");
  EXPECT_EQ(typed["text"], "<color=#ff0000>Ada</color> Lovelace") << "the input keeps what was typed";
  // U+202E, U+2066 and U+2069 around and inside the name.
  EXPECT_EQ(client_.Ask("type playerName \"\xE2\x80\xAEGrace \xE2\x81\xA6Hopper\xE2\x81\xA9\"")["ok"], true);
  // The names are typed while connected, and the start waits until the host's button is there,
  // since starting is refused before the friend is ready.
  ASSERT_TRUE(StepBothUntil(host_, client_, [](const Json& h, const Json&) { return h["MenuManager_Network"]["startGameButton"] == true; }));
  EXPECT_EQ(host_.Ask("start")["ok"], true);
  // A typed host name stands as it is, without the "(Host)" that the default name carries.
  const auto named = [](const Json& lobby) {
    return lobby["page"] == "match" && lobby["inGameHostPlayerName"] == "Ada Lovelace" && lobby["inGameClientPlayerName"] == "Grace Hopper";
  };
  EXPECT_TRUE(StepBothUntil(host_, client_, [&named](const Json& h, const Json& c) { return named(h["MenuManager_Network"]) && named(c["MenuManager_Network"]); }))
      << "host: " << host_.Lobby().dump() << "\nfriend: " << client_.Lobby().dump();
}

TEST(NetworkMatch, TheGateStaysWhenItsAdFailsOrIsClosedEarlyAndItsControlWorksAgain) {
  const testsupport::TempDir dir;
  // The settings make the rewarded ad fail to load with the error text "Offline". The relay
  // address leads nowhere, which does not matter as long as the game stays at the gate.
  Game game(dir.path() / "game", "127.0.0.1:" + std::to_string(UnusedPort()), {"--ads", "rewardedFill=0,loadError=Offline"});
  ASSERT_TRUE(game.EnterNetworkScene());
  EXPECT_EQ(game.Ask("press continueButton")["ok"], true);
  // The control is taken away while the ad loads, so its return marks the end of the failed
  // attempt.
  Json lobby = game.StepUntil([](const Json& s) { return s["MenuManager_Network"]["continueButton"] == true; })["MenuManager_Network"];
  EXPECT_EQ(lobby["page"], "gate");
  // The last word is the loadError given on the command line, passed through to the player.
  EXPECT_EQ(lobby["adStatus"], "Ad Status: Reward ad failed to load. Check your internet! Offline");
  // The host command has to pass the gate too, so it fails there with its own reason before it
  // comes to any hosting.
  EXPECT_NE(game.Ask("host")["error"].get<std::string>().find("the gate's ad did not pay"), std::string::npos);

  // An ad left early with the back key pays nothing; the back key closes the ad, not the lobby.
  game.Ask("ad settings rewardedFill=1");
  game.Ask("ad load rewarded");
  // Game time for the ad to finish loading. The press below then finds it ready and shows it at
  // once, without the wait that PayTheGate needs.
  game.Ask("advance 1");
  EXPECT_EQ(game.Ask("press continueButton")["ok"], true);
  EXPECT_EQ(game.Ask("state")["GoogleAdsManager"]["adOnScreen"], "rewarded");
  EXPECT_EQ(game.Ask("key Escape")["ok"], true);
  game.Ask("step 2");
  const Json state = game.Ask("state");
  EXPECT_EQ(state["scene"], "Game_Network");
  EXPECT_EQ(state["GoogleAdsManager"]["adOnScreen"], "none");
  // Closing before the reward keeps the page at the gate and gives the control back, so the player
  // can try again.
  EXPECT_EQ(state["MenuManager_Network"]["page"], "gate");
  EXPECT_EQ(state["MenuManager_Network"]["continueButton"], true);
}

TEST(NetworkMatch, WithNoServiceTheLobbyStaysOnItsConnectingIndicator) {
  const testsupport::TempDir dir;
  Game host(dir.path() / "host", "127.0.0.1:" + std::to_string(UnusedPort()));
  ASSERT_TRUE(host.EnterNetworkScene());
  // The command passes the gate and then stops at the sign-in, as nothing answers at the relay
  // address.
  const Json hosting = host.Ask("host");
  EXPECT_NE(hosting["error"].get<std::string>().find("sign-in failed"), std::string::npos) << hosting.dump();
  const Json state = host.Ask("state");
  // The failure shows only as an indicator that goes on, without a notice, so the way out is the
  // back key.
  EXPECT_EQ(state["MenuManager_Network"]["page"], "signingIn");
  EXPECT_EQ(state["MenuManager_Network"]["connecting"], true);
  EXPECT_EQ(state["NotificationPopUp_Network"]["isShown"], false);
  EXPECT_EQ(state["GamingServiceManager"]["isInitialized"], false);
  // The back key leads home.
  EXPECT_EQ(host.Ask("key Escape")["ok"], true);
  EXPECT_EQ(host.StepUntil([](const Json& s) { return s["scene"] == "Game"; })["scene"], "Game");
}

TEST_F(NetworkLobby, AFriendWhoseDeviceDiesLeavesTheHostReadyToHostAgain) {
  Join();
  // The process ends without taking its leave, so the host has to find the loss by itself, which
  // is why the wait below is the long one.
  client_.Kill();
  Json state = host_.PopUpSays({"Your friend got disconnected"}, kLossWait);
  EXPECT_EQ(state["NotificationPopUp_Network"]["isError"], false);
  EXPECT_EQ(state["MenuManager_Network"]["page"], "hostCode");
  EXPECT_EQ(state["MenuManager_Network"]["hostCodeField"], code_);
  EXPECT_EQ(state["MenuManager_Network"]["hostJoinStat"], "waiting on your friend to join..");
  EXPECT_EQ(state["MenuManager_Network"]["startGameButton"], false);

  EXPECT_EQ(host_.Ask("press closeNotificationButton")["ok"], true);
  EXPECT_EQ(host_.Ask("press hostBackButton")["ok"], true);
  state = host_.StepUntil([](const Json& s) { return s["NetworkStatus"]["role"] == "none"; });
  EXPECT_EQ(state["MenuManager_Network"]["page"], "choice");
  // The second session needs a code of the right form; whether it differs from the first is not
  // checked.
  const std::string again = host_.HostAndAwaitCode();
  EXPECT_TRUE(std::regex_match(again, std::regex("[A-Z2-9]{6}"))) << again;
  EXPECT_EQ(host_.Lobby()["page"], "hostCode");
}

TEST_F(NetworkLobby, AHostWhoseDeviceDiesSendsTheFriendBackToTheJoinPage) {
  Join();
  host_.Kill();
  // The last of the two reports handled decides the texts.
  const Json state = client_.PopUpSays({"Connection lost!!<br>Please try again", "Server lost!!<br><br>Please request a new code and join host again"}, kLossWait);
  const Json& lobby = state["MenuManager_Network"];
  EXPECT_EQ(lobby["page"], "clientCode");
  // The old code is cleared from the input, since its host is gone and the friend has to ask for a
  // new one.
  EXPECT_EQ(lobby["clientCodeInputField"], "");
  const std::string message = state["NotificationPopUp_Network"]["popUpMessage"];
  // The page text goes with the notice: "Connection lost!!" pairs with "Connection lost", and
  // "Server lost!!" with "Connection to server is lost". Either pair may come, but not a mix.
  EXPECT_EQ(lobby["clientJoinStat"], message.starts_with("Connection lost") ? "Connection lost" : "Connection to server is lost");
  EXPECT_EQ(state["NetworkStatus"]["role"], "none");
  EXPECT_EQ(state["NotificationPopUp_Network"]["isServerActive"], false);
}

TEST_F(NetworkLobby, ALostRelayIsToldOnBothDevicesAndHostingAfterItFails) {
  Join();
  // Takes the connection from both games at once while both keep running, so each has its own
  // notice to show.
  relay_.Kill();
  // The host hears its transport fail; the friend hears that too, then its client stop, which is the
  // notice left on screen.
  Json host = host_.PopUpSays({"Network Transport connection lost.<br>Please re-connect"}, kLossWait);
  Json client = client_.PopUpSays({"Connection lost!!<br>Please try again"}, kLossWait);
  EXPECT_EQ(host["NotificationPopUp_Network"]["isError"], true);
  EXPECT_EQ(host["MenuManager_Network"]["page"], "none") << "both code pages are closed; home is the way out";
  EXPECT_EQ(host["NetworkStatus"]["role"], "none");
  EXPECT_EQ(client["MenuManager_Network"]["page"], "clientCode");
  EXPECT_EQ(client["MenuManager_Network"]["clientJoinStat"], "Connection lost");
  EXPECT_EQ(client["NetworkStatus"]["role"], "none");

  // With the service gone, hosting fails as it says.
  EXPECT_EQ(client_.Ask("press closeNotificationButton")["ok"], true);
  EXPECT_EQ(client_.Ask("press clientBackButton")["ok"], true);
  EXPECT_EQ(client_.Lobby()["page"], "choice");
  EXPECT_EQ(client_.Ask("press hostButton")["ok"], true);
  // The client signed in while the relay was alive, so hosting gets past that step and fails at
  // asking for a server.
  client = client_.PopUpSays({"Server allocation failed"}, 15s);
  EXPECT_EQ(client["NotificationPopUp_Network"]["isError"], true);
  // The indicator stays on and no code appears, so the page never offers a code that nobody could
  // join with.
  EXPECT_EQ(client["MenuManager_Network"]["connecting"], true);
  EXPECT_EQ(client["MenuManager_Network"]["hostCodeField"], "");

  // The host has no lobby page left, so the home button is tried here; the scene changes after
  // some frames.
  EXPECT_EQ(host_.Ask("press homeButton")["ok"], true);
  EXPECT_EQ(host_.StepUntil([](const Json& s) { return s["scene"] == "Game"; })["scene"], "Game");
}

}  // namespace
