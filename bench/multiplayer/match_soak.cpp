// Bots play match after match against each other, each device its own world with the whole scene
// "Game_Network", over the in-memory network with a one-way delay of 100 ms ± 30 ms and 5% of the
// datagrams lost. After every match it checks that both devices show the same score sheet and winner,
// and counts each player's goals as its own phone saw them (claimed) against those the host counted
// for it, with how the host judged the friend's claims; and it prints what each player sent per second
// over the matches; it fails when a goal was lost or the two hoops parted. With --trace, every message either
// device hands to its transport from the first match's start on is written to FILE (see
// TracingTransport.hpp), for relay_soak to replay. With --fps, each frame lasts 1/N s of game time
// instead of 1/60 s, as on a display of that rate: a game that sends per unit of time sends as much
// per second at 240 as at 60.
//   match_soak [--trace FILE] [--fps N] [matches=20] [delayMs=100] [jitterMs=30] [lossPercent=5]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <glm/geometric.hpp>
#include <unistd.h>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "GoalTally.hpp"
#include "MatchDevice.hpp"
#include "game/multiplayer/match/ChallengeManager_Network.hpp"
#include "game/multiplayer/match/ClaimJudge_Network.hpp"
#include "game/multiplayer/match/ScoreManager_Network.hpp"
#include "game/multiplayer/objects/HoopManager_Network.hpp"

using bench::Device;
using bench::Json;

int main(int argc, char** argv) {
  std::string tracePath;
  double fps = 60.0;
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg != "--trace" && arg != "--fps") {
      positional.push_back(arg);
      continue;
    }
    if (i + 1 >= argc) {
      std::fprintf(stderr, "%s needs a value\n", arg.c_str());
      return 1;
    }
    if (arg == "--trace") {
      tracePath = argv[++i];
      continue;
    }
    fps = std::atof(argv[++i]);
    if (fps < 10.0 || fps > 1000.0) {
      std::fprintf(stderr, "--fps needs a frame rate from 10 to 1000\n");
      return 1;
    }
  }
  const float frameSeconds = static_cast<float>(1.0 / fps);
  const long framesPerSecond = std::lround(fps);
  const auto number = [&](std::size_t index, double fallback) {
    return index < positional.size() ? std::atof(positional[index].c_str()) : fallback;
  };
  const int matches = static_cast<int>(number(0, 20));
  const int delayMs = static_cast<int>(number(1, 100));
  const int jitterMs = static_cast<int>(number(2, 30));
  const double loss = number(3, 5.0) / 100.0;
  engine::log::SetLevel(engine::log::Level::Error);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / ("swish-match-soak-" + std::to_string(::getpid()));

  netcode::ManualClock clock;
  bench::TrafficTrace trace;
  trace.clock = &clock;
  if (!tracePath.empty()) {
    trace.out.open(tracePath);
    if (!trace.out) {
      std::fprintf(stderr, "cannot write %s\n", tracePath.c_str());
      return 1;
    }
    trace.out << "# seconds sender channel delivery bytes: " << matches << " matches over " << delayMs << " ms +- " << jitterMs
              << " ms and " << loss * 100.0 << "% loss\n";
  }
  bench::TrafficTrace* const tracing = tracePath.empty() ? nullptr : &trace;
  netcode::MemoryNetwork network(clock, 7, {.lossRate = loss, .delay = std::chrono::milliseconds(delayMs), .jitter = std::chrono::milliseconds(jitterMs)});
  // The bots read each page for the same time at any frame rate.
  const game::bot::MatchBotSettings bot{.readingFrames = static_cast<std::int32_t>(std::lround(1.5 * fps))};
  Device host(1, folder / "host", nullptr, bot);
  Device friendly(2, folder / "friend", nullptr, bot);
  const auto hostInPlay = [&host] { return host.Find<game::ChallengeManager_Network>().IsRoundInPlay(); };
  bench::GoalTally hostGoals(host, [&host] { return host.Find<game::ScoreManager_Network>().hostPlayerScore; }, hostInPlay);
  bench::GoalTally friendGoals(friendly, [&host] { return host.Find<game::ScoreManager_Network>().clientPlayerScore; }, hostInPlay);
  long frames = 0;
  // Messages each device sent over the last second of game time, and the most seen: the relay holds
  // every connection to a rate of packets, one message being one packet.
  std::deque<std::uint64_t> hostSent;
  std::deque<std::uint64_t> friendSent;
  std::uint64_t hostPeak = 0;
  std::uint64_t friendPeak = 0;
  const auto track = [framesPerSecond](std::deque<std::uint64_t>& window, std::uint64_t sent, std::uint64_t& peak) {
    window.push_back(sent);
    if (window.size() > static_cast<std::size_t>(framesPerSecond) + 1) window.pop_front();
    peak = std::max(peak, window.back() - window.front());
  };
  // Times both rings came to rest in different places: a ball through one then misses the other.
  int hoopsApart = 0;
  bool wereApart = false;
  const auto restingRing = [](Device& device) -> std::optional<glm::vec3> {
    const auto& hoops = device.Find<game::HoopManager_Network>();
    const engine::GameObject* model = device.world().Resolve(hoops.activeHoop);
    if (model == nullptr || !model->activeInHierarchy() || !hoops.hoop_network || hoops.hoop_network->isHoopMoving) return std::nullopt;
    return model->transform().WorldPosition();
  };
  const auto frame = [&] {
    clock.Advance(std::chrono::nanoseconds(std::llround(1e9 / fps)));
    host.Frame(frameSeconds);
    friendly.Frame(frameSeconds);
    ++frames;
    hostGoals.Watch();
    friendGoals.Watch();
    const std::optional<glm::vec3> hostRing = restingRing(host);
    const std::optional<glm::vec3> friendRing = restingRing(friendly);
    // Each phone's ring swings and bobs on its own joint, a little.
    const bool apart = hostRing && friendRing && glm::length(*hostRing - *friendRing) > 0.25F;
    hoopsApart += apart && !wereApart ? 1 : 0;
    wereApart = apart;
    track(hostSent, host.net().Stats().messagesSent, hostPeak);
    track(friendSent, friendly.net().Stats().messagesSent, friendPeak);
  };
  const auto until = [&](const auto& done, double seconds) {
    for (long i = 0; i < static_cast<long>(seconds * fps) && !done(); ++i) frame();
    return done();
  };

  host.Start(network, true, tracing);
  friendly.Start(network, false, tracing);
  auto& lobby = host.Find<game::MenuManager_Network>();
  if (!until([&] { return lobby.startGameButton && lobby.startGameButton->interactable; }, 20.0)) {
    std::fprintf(stderr, "the friend never got ready to play\n");
    return 1;
  }
  lobby.StartGameByServer();
  trace.since = clock.Now();

  int agreed = 0;
  long matchFrames = 0;
  const std::uint64_t hostBytes0 = host.net().Stats().bytesSent;
  const std::uint64_t friendBytes0 = friendly.net().Stats().bytesSent;
  const std::uint64_t hostMessages0 = host.net().Stats().messagesSent;
  const std::uint64_t friendMessages0 = friendly.net().Stats().messagesSent;
  const auto wall0 = std::chrono::steady_clock::now();
  bench::GoalTally::Figures hostTotals;
  bench::GoalTally::Figures friendTotals;
  const auto describe = [](const bench::GoalTally::Figures& f) {
    return fmt::format("{} goals (ball down through its own phone's ring), {} counted by the host, {} too late for their round, {} lost; {} reports "
                       "without such a passage, {} of them counted",
                       f.scored, f.counted, f.tooLate, f.lost, f.slips, f.slipsCounted);
  };
  for (int match = 1; match <= matches; ++match) {
    const long start = frames;
    if (!until([&] { return host.OnWinnerPage() && friendly.OnWinnerPage(); }, 240.0)) {
      std::fprintf(stderr, "match %d: the winner page never showed on both devices (host round %d, friend round %d)\n", match,
                   host.Find<game::ChallengeManager_Network>().CurrentRound(), friendly.Find<game::ChallengeManager_Network>().CurrentRound());
      return 1;
    }
    matchFrames += frames - start;
    const Json hostSheet = host.Sheet();
    const bool same = hostSheet == friendly.Sheet();
    agreed += same ? 1 : 0;
    std::printf("match %2d: rounds %s and %s, winner \"%s\", %.0f s of play, devices %s\n", match, hostSheet["roundOneScores"].dump().c_str(),
                hostSheet["roundTwoScores"].dump().c_str(), hostSheet["winnerName"].get<std::string>().c_str(),
                static_cast<double>(frames - start) / fps, same ? "agree" : "DISAGREE");
    if (!same) std::printf("  friend's sheet: %s\n", friendly.Sheet().dump().c_str());
    // Every report has settled: the sheet comes seconds after the last goal of round two.
    std::printf("  host: %s\n  friend: %s\n", describe(hostGoals.figures).c_str(), describe(friendGoals.figures).c_str());
    hostTotals += hostGoals.figures;
    friendTotals += friendGoals.figures;
    hostGoals.figures = {};
    friendGoals.figures = {};
    if (match == matches) break;
    // The host's bot asks for the rematch and the friend's accepts; wait for the new match's first round.
    if (!until([&] { return !host.OnWinnerPage() && !friendly.OnWinnerPage(); }, 30.0)) {
      std::fprintf(stderr, "match %d: no rematch\n", match);
      return 1;
    }
  }
  std::printf("over the matches, host: %s\nover the matches, friend: %s\n", describe(hostTotals).c_str(), describe(friendTotals).c_str());
  std::printf("the two rings came to rest in different places %d times\n", hoopsApart);
  {
    const engine::World::Scope scope(host.world());
    const game::ClaimJudge_Network& judge = host.Find<game::ClaimJudge_Network>();
    std::printf("the host's judge: %d passages of the friend's ball through the ring seen, %d claims backed and counted, %d claims refused "
                "unseen or repeated, %d other calls refused; goal requests the host did not count: %d\n",
                judge.PassagesSeen(), judge.CountedClaims(), judge.RefusedClaims(), judge.RefusedCalls(),
                host.Find<game::ScoreManager_Network>().refusedGoalRequests);
  }
  const double played = static_cast<double>(frames) / fps;
  std::printf("%d matches at %.0f frames a second over %d ms ± %d ms and %.0f%% loss: %d agreed on every score, round and winner\n",
              matches, fps, delayMs, jitterMs, loss * 100.0, agreed);
  std::printf("taps per player: host %.2f/s, friend %.2f/s\n", static_cast<double>(host.bot().Taps()) / played,
              static_cast<double>(friendly.bot().Taps()) / played);
  std::printf("traffic per player over %.0f s of game time (messages handed to the transport, before its headers): host %.0f B/s, friend %.0f B/s\n",
              played, static_cast<double>(host.net().Stats().bytesSent - hostBytes0) / played,
              static_cast<double>(friendly.net().Stats().bytesSent - friendBytes0) / played);
  std::printf("messages per player: host %.1f/s on average, at most %llu in one second; friend %.1f/s, at most %llu\n",
              static_cast<double>(host.net().Stats().messagesSent - hostMessages0) / played, static_cast<unsigned long long>(hostPeak),
              static_cast<double>(friendly.net().Stats().messagesSent - friendMessages0) / played,
              static_cast<unsigned long long>(friendPeak));
  std::printf("network: %llu datagrams, %llu lost, %llu bytes; %.1f s of wall time\n", static_cast<unsigned long long>(network.Stats().sent),
              static_cast<unsigned long long>(network.Stats().dropped), static_cast<unsigned long long>(network.Stats().bytesSent),
              std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count());
  std::filesystem::remove_all(folder);
  if (agreed != matches) return 2;
  return hostTotals.lost + friendTotals.lost + hoopsApart == 0 ? 0 : 3;
}
