#pragma once
// Headless games driven through their consoles for end-to-end tests of two players: each game a
// console-driven process with its own data folder, on a relay the test starts (e2e::Relay).
#include <chrono>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/RelayProcess.hpp"
#include "support/ChildProcess.hpp"

namespace e2e {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

// Game time runs no faster than the wall clock, as on real phones. The relay holds every connection to
// a packet rate and closes one that sends reliable traffic beyond it, as it would a flooding phone; a
// match stepped as fast as the machine allows would send several times a real phone's rate.
inline constexpr double kMaxTimeScale = 1.0;

// Holds a loop that steps frames of 1/60 s to the wall clock: once it has stepped n frames, at least
// n/60 s have passed since it began. A loaded machine that falls behind catches up without waiting.
class WallClockPace {
 public:
  void Stepped(int frames) {
    frames_ += frames;
    const auto gameTime = std::chrono::duration<double>(static_cast<double>(frames_) / 60.0 / kMaxTimeScale);
    std::this_thread::sleep_until(start_ + std::chrono::duration_cast<std::chrono::steady_clock::duration>(gameTime));
  }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
  long frames_ = 0;
};

class Game {
 public:
  Game(const std::filesystem::path& dataDir, const std::string& relayAddress, const std::vector<std::string>& extra = {})
      : process_(Arguments(dataDir, relayAddress, extra)) {}

  Json Ask(const std::string& command) {
    const auto line = process_.Ask(command);
    if (!line) return Json{{"error", "no answer to " + command}};
    return Json::parse(*line);
  }

  // Past the splash into the menu scene and its privacy form, as a player gets there, then into the
  // two-player scene.
  bool EnterNetworkScene() {
    Ask("step 120");
    Ask("privacy nonPersonalised");
    return Ask("load Game_Network")["scene"] == "Game_Network";
  }

  Json Lobby() { return Ask("state")["MenuManager_Network"]; }

  // Runs frames, paced to the wall clock, until the state satisfies the condition; returns the last state.
  Json StepUntil(const std::function<bool(const Json&)>& condition, std::chrono::milliseconds timeout = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    WallClockPace pace;
    Json state = Ask("state");
    while (!condition(state) && std::chrono::steady_clock::now() < deadline) {
      Ask("step 2");
      pace.Stepped(2);
      state = Ask("state");
    }
    return state;
  }
  Json PopUpShown(std::chrono::milliseconds timeout = 10s) {
    return StepUntil([](const Json& s) { return s["NotificationPopUp_Network"]["isShown"] == true; }, timeout);
  }
  Json PopUpSays(const std::set<std::string>& messages, std::chrono::milliseconds timeout) {
    return StepUntil(
        [&messages](const Json& s) {
          return s["NotificationPopUp_Network"]["isShown"] == true && messages.contains(s["NotificationPopUp_Network"]["popUpMessage"].get<std::string>());
        },
        timeout);
  }

  // Hosts through the lobby and waits for the code, with the relay holding the host's place.
  std::string HostAndAwaitCode() {
    const Json hosting = Ask("host");
    if (hosting["ok"] != true) return "";
    const Json state = StepUntil([](const Json& s) {
      return s["MenuManager_Network"]["hostCodeField"] != "" && s["NetworkStatus"]["transportRunning"] == true;
    });
    return state["MenuManager_Network"]["hostCodeField"];
  }

  // Ends the program at once, as a phone that is switched off.
  void Kill() { process_.Kill(); }
  // Ends the program as a player does: its quit, or the end of its input, after which it stops as a
  // closed window does (its loop ends, then the program shuts down in order).
  void Quit() { Ask("quit"); }
  void CloseInput() { process_.CloseInput(); }

 private:
  static std::vector<std::string> Arguments(const std::filesystem::path& dataDir, const std::string& relayAddress,
                                            const std::vector<std::string>& extra) {
    std::vector<std::string> argv{SWISHVALE_BINARY, "--headless", "--console", "--relay", relayAddress, "--data-dir", dataDir.string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
  }
  testsupport::ChildProcess process_;
};

// Steps both games until the condition holds on both states.
inline bool StepBothUntil(Game& a, Game& b, const std::function<bool(const Json&, const Json&)>& condition,
                          std::chrono::milliseconds timeout = 20s, int framesPerStep = 6) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  const std::string step = "step " + std::to_string(framesPerStep);
  WallClockPace pace;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition(a.Ask("state"), b.Ask("state"))) return true;
    a.Ask(step);
    b.Ask(step);
    pace.Stepped(framesPerStep);
  }
  return condition(a.Ask("state"), b.Ask("state"));
}

}  // namespace e2e
