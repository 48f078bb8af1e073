#pragma once
// Two headless games and a relay for end-to-end tests of the two-player match: the relay in the
// foreground on a free loopback port, each game a console-driven process with its own data folder.
#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/RelayProcess.hpp"
#include "support/ChildProcess.hpp"

namespace e2e {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

class Game {
 public:
  Game(const std::filesystem::path& dataDir, const std::string& relayAddress, const std::vector<std::string>& extra = {})
      : process_(Arguments(dataDir, relayAddress, extra)) {}

  Json Ask(const std::string& command) {
    const auto line = process_.Ask(command);
    if (!line) return Json{{"error", "no answer to " + command}};
    return Json::parse(*line);
  }
  // Ends the program at once, as a phone that is switched off.
  void Kill() { process_.Kill(); }

 private:
  static std::vector<std::string> Arguments(const std::filesystem::path& dataDir, const std::string& relayAddress,
                                            const std::vector<std::string>& extra) {
    std::vector<std::string> argv{SWISHVALE_BINARY, "--headless", "--console", "--relay", relayAddress, "--data-dir", dataDir.string()};
    argv.insert(argv.end(), extra.begin(), extra.end());
    return argv;
  }
  testsupport::ChildProcess process_;
};

// Game time runs no faster than the wall clock, as on real phones. The relay holds every connection to
// a packet rate and closes one that sends reliable traffic beyond it, as it would a flooding phone; a
// match stepped as fast as the machine allows would send several times a real phone's rate.
inline constexpr double kMaxTimeScale = 1.0;

// Steps both games until the condition holds on both states.
inline bool StepBothUntil(Game& a, Game& b, const std::function<bool(const Json&, const Json&)>& condition,
                          std::chrono::milliseconds timeout = 20s, int framesPerStep = 6) {
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + timeout;
  const std::string step = "step " + std::to_string(framesPerStep);
  long frames = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    if (condition(a.Ask("state"), b.Ask("state"))) return true;
    a.Ask(step);
    b.Ask(step);
    frames += framesPerStep;
    const auto gameTime = std::chrono::duration<double>(static_cast<double>(frames) / 60.0 / kMaxTimeScale);
    std::this_thread::sleep_until(start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(gameTime));
  }
  return condition(a.Ask("state"), b.Ask("state"));
}

}  // namespace e2e
