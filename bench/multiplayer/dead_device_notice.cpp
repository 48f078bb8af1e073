// How soon a device notices that the other one died in the middle of a match: two headless games,
// bots for two, meet through a relay and play in real time (60 frames a second); in round one one of
// them is killed, and the other is stepped on until its match stops and its notice shows. Prints the
// seconds from the kill (the dead device's last packet) to both, per run and at worst.
//   dead_device_notice [runs per side=5]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include <unistd.h>

#include "e2e/TwoGames.hpp"

namespace {

using e2e::Game;
using e2e::Json;
using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

std::string Page(const Json& s) { return s["MenuManager_Network"]["page"]; }

bool PassGate(Game& game) {
  game.Ask("step 120");
  game.Ask("press closePrivacyButton");
  if (game.Ask("load Game_Network")["scene"] != "Game_Network") return false;
  game.Ask("press continueButton");
  if (game.StepUntil([](const Json& s) { return s["GoogleAdsManager"]["adOnScreen"] == "rewarded"; }, 20s)["GoogleAdsManager"]["adOnScreen"] != "rewarded") {
    return false;
  }
  game.Ask("advance 5.2");
  game.Ask("ad close");
  return Page(game.StepUntil([](const Json& s) { return Page(s) == "choice"; }, 20s)) == "choice";
}

struct Noticed {
  double matchStopped = -1.0;
  double noticeShown = -1.0;
};

// One run: a match to round one, then the kill; negative figures when something never happened.
Noticed Run(const std::string& relayAddress, const std::filesystem::path& folder, bool killHost) {
  Game host(folder / "host", relayAddress, {"--autoplay"});
  Game client(folder / "client", relayAddress, {"--autoplay", "--seed", "2"});
  if (!PassGate(host) || !PassGate(client)) return {};
  host.Ask("press hostButton");
  const std::string code = host.StepUntil([](const Json& s) { return Page(s) == "hostCode" && s["NetworkStatus"]["transportRunning"] == true; }, 20s)
                               ["MenuManager_Network"]["hostCodeField"];
  client.Ask("press joinButton");
  client.Ask("type clientCodeInputField " + code);
  client.Ask("press joinGameButton");
  if (!e2e::StepBothUntil(host, client, [](const Json& h, const Json&) { return h["MenuManager_Network"]["startGameButton"] == true; })) return {};
  host.Ask("press startGameButton");
  const auto inRoundOne = [](const Json& s) {
    return s["ChallengeManager_Network"]["isRoundInPlay"] == true && s["ChallengeManager_Network"]["currentRound"] == 1;
  };
  if (!e2e::StepBothUntil(host, client, [&](const Json& h, const Json& c) { return inRoundOne(h) && inRoundOne(c); }, 60s)) return {};

  Game& killed = killHost ? host : client;
  Game& survivor = killHost ? client : host;
  killed.Kill();
  const auto start = Clock::now();
  Noticed noticed;
  auto nextFrame = start;
  while (Clock::now() - start < 30s && noticed.noticeShown < 0.0) {
    survivor.Ask("step 1");
    const Json state = survivor.Ask("state");
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (noticed.matchStopped < 0.0 && state["ChallengeManager_Network"]["currentRound"] == 0) noticed.matchStopped = seconds;
    if (state["NotificationPopUp_Network"]["isShown"] == true) noticed.noticeShown = seconds;
    nextFrame += std::chrono::microseconds(16'667);
    std::this_thread::sleep_until(nextFrame);
  }
  return noticed;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("swish-dead-device-" + std::to_string(::getpid()));
  e2e::Relay relay(folder / "relay");
  if (relay.Port() == 0) {
    std::fprintf(stderr, "the relay did not start\n");
    return 1;
  }
  double worstStop = 0.0;
  double worstNotice = 0.0;
  int failed = 0;
  for (const bool killHost : {false, true}) {
    for (int run = 1; run <= runs; ++run) {
      const Noticed noticed = Run(relay.Address(), folder / ((killHost ? "h" : "f") + std::to_string(run)), killHost);
      std::printf("%s killed, run %d: match stopped after %.2f s, notice shown after %.2f s\n", killHost ? "host" : "friend", run,
                  noticed.matchStopped, noticed.noticeShown);
      std::fflush(stdout);
      if (noticed.matchStopped < 0.0 || noticed.noticeShown < 0.0) {
        ++failed;
        continue;
      }
      worstStop = std::max(worstStop, noticed.matchStopped);
      worstNotice = std::max(worstNotice, noticed.noticeShown);
    }
  }
  std::printf("%d runs a side: at worst the match stopped %.2f s and the notice showed %.2f s after the kill; %d runs without a notice\n", runs,
              worstStop, worstNotice, failed);
  std::filesystem::remove_all(folder);
  return failed == 0 ? 0 : 2;
}
