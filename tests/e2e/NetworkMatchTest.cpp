#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <functional>
#include <regex>
#include <thread>

#include <nlohmann/json.hpp>

#include "support/ChildProcess.hpp"
#include "support/TempDir.hpp"

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

// swishvale-relay in the foreground on a free loopback port, read from its "listening on" line.
class Relay {
 public:
  explicit Relay(const fs::path& dataDir)
      : process_({SWISHVALE_RELAY_BINARY, "--port", "0", "--foreground", "--data-dir", dataDir.string()}) {
    const std::regex listening(R"(listening on 127\.0\.0\.1:(\d+))");
    while (const auto line = process_.ReadLine(5s)) {
      std::smatch match;
      if (std::regex_search(*line, match, listening)) {
        port_ = std::stoi(match[1]);
        return;
      }
    }
  }
  [[nodiscard]] std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  [[nodiscard]] int Port() const { return port_; }

 private:
  testsupport::ChildProcess process_;
  int port_ = 0;
};

// A loopback UDP port that nothing listens on.
int UnusedPort() {
  const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(fd);
  return ntohs(address.sin_port);
}

class Game {
 public:
  Game(const fs::path& dataDir, const std::string& relayAddress)
      : process_({SWISHVALE_BINARY, "--headless", "--console", "--relay", relayAddress, "--data-dir", dataDir.string()}) {}

  // Past the splash into the menu scene, as a player gets there, then into the two-player scene.
  bool EnterNetworkScene() {
    Ask("step 120");
    return Ask("load Game_Network")["scene"] == "Game_Network";
  }

  Json Ask(const std::string& command) {
    const auto line = process_.Ask(command);
    if (!line) return Json{{"error", "no answer to " + command}};
    return Json::parse(*line);
  }
  // Runs frames, with real time between them for the relay's answers, until the state satisfies the
  // condition; returns the last state.
  Json StepUntil(const std::function<bool(const Json&)>& condition, std::chrono::milliseconds timeout = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    Json state = Ask("state");
    while (!condition(state) && std::chrono::steady_clock::now() < deadline) {
      Ask("step 2");
      std::this_thread::sleep_for(10ms);
      state = Ask("state");
    }
    return state;
  }
  Json PopUpShown() {
    return StepUntil([](const Json& s) { return s["NotificationPopUp_Network"]["isShown"] == true; });
  }

 private:
  testsupport::ChildProcess process_;
};

// Steps both games, with real time between frames, until the condition holds on both states.
bool StepBothUntil(Game& a, Game& b, const std::function<bool(const Json&, const Json&)>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition(a.Ask("state"), b.Ask("state"))) return true;
    a.Ask("step 2");
    b.Ask("step 2");
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

TEST(NetworkMatch, TwoGamesMeetThroughTheRelayAndHearEachOther) {
  const testsupport::TempDir dir;
  Relay relay(dir.path() / "relay");
  ASSERT_GT(relay.Port(), 0);
  Game host(dir.path() / "host", relay.Address());
  Game client(dir.path() / "client", relay.Address());
  ASSERT_TRUE(host.EnterNetworkScene());
  ASSERT_TRUE(client.EnterNetworkScene());

  EXPECT_EQ(host.Ask("host")["signedIn"], true);
  // The code comes before the relay has bound the host; a friend who joins before that is refused.
  const Json hosting =
      host.StepUntil([](const Json& s) { return s["HostManager"]["JoinCode"] != "" && s["NetworkStatus"]["transportRunning"] == true; });
  const std::string code = hosting["HostManager"]["JoinCode"];
  ASSERT_TRUE(std::regex_match(code, std::regex("[A-Z2-9]{6}"))) << hosting.dump();
  EXPECT_EQ(hosting["InputField"]["text"], code);
  EXPECT_EQ(hosting["NetworkStatus"]["role"], "host");

  // The relay compares codes exactly: an unknown one and the right one in lower case are refused.
  std::string lower = code;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string unknown = code == "ZZZZZZ" ? "YYYYYY" : "ZZZZZZ";
  for (const std::string& typed : {unknown, lower}) {
    EXPECT_EQ(client.Ask("join " + typed)["signedIn"], true);
    const Json state = client.PopUpShown();
    EXPECT_EQ(state["NotificationPopUp_Network"]["popUpMessage"], "Join code is invalid") << typed;
    EXPECT_EQ(state["NotificationPopUp_Network"]["isError"], false);
    EXPECT_EQ(state["NetworkStatus"]["role"], "none");
    // Closed, so that the next code's answer must show the pop-up afresh.
    EXPECT_EQ(client.Ask("press closeNotificationButton")["ok"], true) << typed;
    EXPECT_EQ(client.Ask("state")["NotificationPopUp_Network"]["isShown"], false);
  }

  client.Ask("join " + code);
  ASSERT_TRUE(StepBothUntil(host, client, [](const Json& h, const Json& c) {
    return h["NetworkStatus"]["connectedClients"] == Json::array({0, 1}) && c["NetworkStatus"]["isConnectedClient"] == true;
  }));
  const Json joined = client.Ask("state");
  EXPECT_EQ(joined["NetworkStatus"]["role"], "client");
  EXPECT_EQ(joined["NetworkStatus"]["localClientId"], 1);

  // A call from the phone to the host, which knows who sent it.
  EXPECT_EQ(client.Ask("netcheck from-the-phone")["ok"], true);
  EXPECT_TRUE(StepBothUntil(host, client, [](const Json& h, const Json&) {
    return h["ConnectionCheck_Network"]["lastFromClient"] == "from-the-phone" && h["ConnectionCheck_Network"]["lastClientId"] == 1;
  }));
  // A call from the host to every phone, and a value the host writes that the phone reads.
  EXPECT_EQ(host.Ask("netcheck from-the-host")["ok"], true);
  EXPECT_TRUE(StepBothUntil(host, client, [](const Json& h, const Json& c) {
    return c["ConnectionCheck_Network"]["lastFromHost"] == "from-the-host" &&
           c["ConnectionCheck_Network"]["hostCheckValue"] == "from-the-host" &&
           h["ConnectionCheck_Network"]["lastFromHost"] == "from-the-host";
  }));

  // The phone leaves; the host sees it go.
  EXPECT_EQ(client.Ask("disconnect")["ok"], true);
  EXPECT_TRUE(StepBothUntil(host, client, [](const Json& h, const Json& c) {
    return h["NetworkStatus"]["connectedClients"] == Json::array({0}) && c["NetworkStatus"]["role"] == "none";
  }));
}

TEST(NetworkMatch, HostingWithNoRelayRunningShowsTheAllocationError) {
  const testsupport::TempDir dir;
  Game host(dir.path() / "host", "127.0.0.1:" + std::to_string(UnusedPort()));
  ASSERT_TRUE(host.EnterNetworkScene());
  EXPECT_EQ(host.Ask("host")["signedIn"], false);
  const Json state = host.PopUpShown();
  EXPECT_EQ(state["NotificationPopUp_Network"]["popUpMessage"], "Server allocation failed");
  EXPECT_EQ(state["NotificationPopUp_Network"]["isError"], true);
  EXPECT_EQ(state["HostManager"]["JoinCode"], "");
}

}  // namespace
