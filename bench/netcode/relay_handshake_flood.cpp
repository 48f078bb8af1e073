// relay_handshake_flood: honest sign-in time while many sources keep completing the relay's address
// check, against a swishvale-relay process (by default the one built beside this program).
//   relay_handshake_flood [--relay PATH] [--addresses 160] [--ports 8] [--rate 40000] [--rounds 5]
//                         [--players 3] [--warmup-seconds 2]
// The flood: --ports UDP sockets on each of --addresses loopback addresses (127.2.x.y), each asking for
// its cookie and sending it back, --rate datagrams a second in all, for as long as the bench runs.
// After the warm-up, --rounds times, --players honest players on 127.0.0.1 sign in at once, each giving
// up after 8 s as the game does, a second apart. Prints every sign-in time, how many took under a
// second, and the relay's CPU over five seconds of the flood before the first round.

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "RelayProgram.hpp"
#include "relay/ConnectFlood.hpp"
#include "sdk/online/RelayOnlineServices.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Options {
  std::string relay = SWISHVALE_RELAY_PATH;
  std::size_t addresses = 160;
  std::size_t ports = 8;
  double rate = 40000;
  int rounds = 5;
  int players = 3;
  double warmupSeconds = 2;
};

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view arg = argv[i];
    const std::string value = argv[i + 1];
    if (arg == "--relay") o.relay = value;
    else if (arg == "--addresses") o.addresses = std::stoul(value);
    else if (arg == "--ports") o.ports = std::stoul(value);
    else if (arg == "--rate") o.rate = std::stod(value);
    else if (arg == "--rounds") o.rounds = std::stoi(value);
    else if (arg == "--players") o.players = std::stoi(value);
    else if (arg == "--warmup-seconds") o.warmupSeconds = std::stod(value);
  }
  return o;
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// One round: the players sign in together; the time each took, or nothing for one that gave up.
std::vector<std::optional<double>> SignInRound(int port, int players) {
  std::vector<std::unique_ptr<sdk::online::RelayOnlineServices>> clients;
  std::vector<std::optional<bool>> outcome(static_cast<std::size_t>(players));
  std::vector<double> took(static_cast<std::size_t>(players), 0);
  const auto start = Clock::now();
  for (int i = 0; i < players; ++i) {
    sdk::online::RelayOnlineSettings settings;
    settings.relayAddress = "127.0.0.1:" + std::to_string(port);
    settings.requestTimeout = 8s;
    clients.push_back(std::make_unique<sdk::online::RelayOnlineServices>(settings));
    clients.back()->Initialize([](const sdk::online::OnlineError&) {});
    const auto at = static_cast<std::size_t>(i);
    clients.back()->SignInAnonymously([&, at](const sdk::online::OnlineResult<std::string>& result) {
      outcome[at] = result.Ok();
      took[at] = Seconds(Clock::now() - start);
    });
  }
  const auto allAnswered = [&] { return std::all_of(outcome.begin(), outcome.end(), [](auto& o) { return o.has_value(); }); };
  while (!allAnswered() && Clock::now() - start < 10s) {
    for (auto& client : clients) client->Poll();
    std::this_thread::sleep_for(1ms);
  }
  std::vector<std::optional<double>> times;
  for (std::size_t i = 0; i < outcome.size(); ++i) {
    times.push_back(outcome[i].value_or(false) ? std::optional<double>(took[i]) : std::nullopt);
  }
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = Parse(argc, argv);
  bench::RaiseOpenFileLimit();
  const auto relay = bench::StartRelayProgram(o.relay, "swishvale-handshake");
  if (!relay) {
    std::fprintf(stderr, "relay_handshake_flood: cannot start %s\n", o.relay.c_str());
    return 1;
  }
  std::thread drain = bench::DrainLog(relay->logFd);
  relay::test::ConnectFlood flood(static_cast<std::uint16_t>(relay->port), o.addresses, o.ports);

  std::atomic<bool> running{true};
  std::atomic<std::size_t> sent{0};
  std::thread flooder([&] {
    // Paced in millisecond slices; the cookies are read back every 20 ms.
    const double perSlice = o.rate / 1000;
    double owed = 0;
    auto next = Clock::now();
    int slice = 0;
    while (running) {
      owed += perSlice;
      const auto now = static_cast<std::size_t>(owed);
      flood.SendHandshakes(now);
      owed -= static_cast<double>(now);
      sent += now;
      if (++slice % 20 == 0) flood.Drain();
      next += 1ms;
      std::this_thread::sleep_until(next);
    }
  });

  std::this_thread::sleep_for(std::chrono::duration<double>(o.warmupSeconds));
  // The relay's cost of the flood alone, over five seconds.
  const double cpuBefore = bench::ProcessCpuSeconds(relay->pid);
  const std::size_t sentBefore = sent;
  const auto measured = Clock::now();
  std::this_thread::sleep_for(5s);
  const double elapsed = Seconds(Clock::now() - measured);
  const double cpu = bench::ProcessCpuSeconds(relay->pid) - cpuBefore;
  const double rate = static_cast<double>(sent - sentBefore) / elapsed;

  std::vector<double> times;
  int failed = 0;
  for (int round = 0; round < o.rounds; ++round) {
    if (round > 0) std::this_thread::sleep_for(1s);
    std::printf("round %d:", round + 1);
    for (const auto& time : SignInRound(relay->port, o.players)) {
      if (time) {
        times.push_back(*time);
        std::printf(" %.0f ms", *time * 1000);
      } else {
        ++failed;
        std::printf(" gave up");
      }
    }
    std::printf("\n");
  }
  running = false;
  flooder.join();
  kill(relay->pid, SIGTERM);
  waitpid(relay->pid, nullptr, 0);
  drain.join();

  std::sort(times.begin(), times.end());
  const auto underASecond = std::count_if(times.begin(), times.end(), [](double t) { return t < 1.0; });
  std::printf("flood: %zu sources (%zu addresses x %zu ports), %.0f datagrams/s sent, %zu cookies held\n",
              flood.Sources(), o.addresses, o.ports, rate, flood.Cookies());
  std::printf("honest sign-ins: %zu of %d signed in, %ld under 1 s", times.size(), o.rounds * o.players,
              static_cast<long>(underASecond));
  if (!times.empty()) {
    std::printf("; median %.0f ms, max %.0f ms", times[times.size() / 2] * 1000, times.back() * 1000);
  }
  std::printf("; %d gave up after 8 s\n", failed);
  std::printf("relay CPU under the flood: %.1f%% of one core\n", 100 * cpu / elapsed);
  return 0;
}
