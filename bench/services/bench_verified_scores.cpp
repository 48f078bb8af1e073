// What verified scores cost the services, printed:
//  1. one verifier process (swishvale-verify, fed over its pipes as the services feed it): the CPU time
//     it spends per verified Challenge and Time Trial level (read from /proc), and the submissions a
//     second it sustains, half of each mode;
//  2. the pool of --verifiers processes given a burst of submissions at once: submissions a second;
//  3. the API's latency (p50, p99) of a leaderboard read over HTTP, with no verification running and
//     while submissions keep every verifier busy (the reads share the machine with the verifiers, so
//     the second figure also shows how much CPU the verifiers leave).
// The levels are a bot's with a person's aim, recorded once at the start.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

#include "BotLevel.hpp"
#include "apps/swishvale/Version.hpp"
#include "engine/core/Log.hpp"
#include "netcode/codec/Base64.hpp"
#include "relay/SessionTokens.hpp"
#include "relay/api/ServicesApi.hpp"
#include "relay/api/ServicesHttpServer.hpp"
#include "relay/api/SqliteServicesStore.hpp"
#include "relay/api/VerifierPool.hpp"

namespace {

using namespace relay::api;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr const char* kUsage =
    "usage: bench_verified_scores [--verifiers N] [--runs N] [--reads N] [--verifier PATH]\n"
    "  --verifiers N  processes in the pool for the pool's rate and the latency under load (default 4)\n"
    "  --runs N       verifications of each level by the single verifier (default 5)\n"
    "  --reads N      leaderboard reads for each latency figure (default 1000)\n"
    "  --verifier P   the verifier program (default the build's swishvale-verify)\n";

// The one board ApiLatency configures; the seeded scores, the timed reads and the submissions
// under load go to it.
constexpr const char* kBoard = "swishvale_timetrail";

// One recorded level in two forms: the replay supplies the frame count and score that are printed
// or posted, and text is the same replay written out, which is what the verifiers are given.
struct Level {
  game::GameModes mode;
  game::Replay replay;
  std::string text;
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// User and system CPU seconds a process has used (/proc/PID/stat's 14th and 15th fields).
double CpuSeconds(pid_t pid) {
  // The second field of the stat line is the program's name in parentheses, which may hold spaces
  // or a ')' itself. Splitting therefore starts two characters after the last ')', at field 3, so
  // fields[0] is field 3, and fields[11] and fields[12] are fields 14 and 15. Both count clock
  // ticks; at 100 ticks a second, 37 + 5 ticks give 0.42 s.
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream rest(text.substr(text.rfind(')') + 2));
  const std::vector<std::string> fields{std::istream_iterator<std::string>(rest), std::istream_iterator<std::string>()};
  if (fields.size() <= 12) return 0.0;
  return static_cast<double>(std::stol(fields[11]) + std::stol(fields[12])) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Turns the pool's callback into a blocking call: the caller sleeps on the future until the
// verdict arrives. The callback shares ownership of the promise, so the promise outlives this
// function if set_value is still finishing on another thread when get() returns.
ScoreVerdict VerifyNow(VerifierPool& pool, const std::string& text) {
  auto answer = std::make_shared<std::promise<ScoreVerdict>>();
  std::future<ScoreVerdict> answered = answer->get_future();
  pool.Verify(text, [answer](ScoreVerdict verdict) { answer->set_value(std::move(verdict)); });
  return answered.get();
}

// True only for a verdict that was answered and whose line holds this exact text, with no space
// after the colon.
bool Reproduced(const ScoreVerdict& verdict) {
  return verdict.outcome == ScoreVerdict::Outcome::Answered && verdict.line.find("\"reproduced\":true") != std::string::npos;
}

// On failure prints the pool's reason and returns false; the callers then leave out their own
// section of the report.
bool StartPool(VerifierPool& pool) {
  std::string error;
  if (pool.Start(error)) return true;
  std::printf("%s\n", error.c_str());
  return false;
}

// Runs the levels one at a time through a pool of one, so a submission never waits behind another
// and the wall time is that of a single verification, pipes included.
void OneVerifier(const fs::path& program, const std::vector<Level>& levels, int runs) {
  VerifierPool pool({.program = program, .processes = 1});
  if (!StartPool(pool)) return;
  double wallPerMix = 0.0;
  for (const Level& level : levels) {
    std::vector<double> cpu;
    double wall = 0.0;
    bool all = true;
    for (int run = 0; run < runs; ++run) {
      // Both CPU readings of a run use this one pid, as a difference between two processes' totals
      // would mean nothing.
      const pid_t verifier = pool.ProcessIds()[0];
      const double cpu0 = CpuSeconds(verifier);
      const auto wall0 = Clock::now();
      // The verification stands to the left of && so that it still runs after an earlier failure;
      // the other way round, the remaining runs would be skipped and timed as nearly zero.
      all = Reproduced(VerifyNow(pool, level.text)) && all;
      wall += Seconds(Clock::now() - wall0);
      cpu.push_back(CpuSeconds(verifier) - cpu0);
    }
    // Sorted for the median and the worst. Five runs take index 2, the middle one; four also take
    // index 2, the upper of the middle two. main keeps runs at 1 or more, so the list is not
    // empty.
    std::sort(cpu.begin(), cpu.end());
    // Adds this level's mean wall time, weighted by its share of the mix. Means of 0.4 s and 0.6 s
    // over two levels make 0.5 s for an average submission, printed below as 2.00 a second.
    wallPerMix += wall / runs / static_cast<double>(levels.size());
    std::printf("%-9s level: %u frames (%.1f s of play), score %d: verifier CPU %.3f s median, %.3f s worst of %d; wall %.3f s "
                "mean; %s\n",
                std::string(game::ToString(level.mode)).c_str(), level.replay.FrameCount(), level.replay.FrameCount() / 60.0,
                level.replay.end.score, cpu[cpu.size() / 2], cpu.back(), runs, wall / runs,
                all ? "every one reproduced" : "NOT ALL REPRODUCED");
  }
  std::printf("one verifier, half Challenge and half Time Trial: %.2f submissions a second\n", 1.0 / wallPerMix);
}

// Times a burst from the first submission to the last verdict. The rate counts the whole burst, so
// the number reproduced is printed beside it to show whether the rate stands for real
// verifications.
void WholePool(const fs::path& program, const std::vector<Level>& levels, std::size_t processes) {
  // Four submissions for each process, so most must queue; maxWaiting is set to the same number to
  // give the queue room for the entire burst. Four processes get 16 submissions, 8 of each of the
  // two levels.
  const std::size_t burst = processes * 4;
  VerifierPool pool({.program = program, .processes = processes, .maxWaiting = burst});
  if (!StartPool(pool)) return;
  std::vector<std::future<ScoreVerdict>> answers;
  const auto start = Clock::now();
  for (std::size_t i = 0; i < burst; ++i) {
    // VerifyNow blocks, so each submission needs a thread of its own; std::launch::async forces
    // that, where a deferred call would run only at get(), one after another. The futures are
    // declared after the pool and so are destroyed, and waited for, before it.
    answers.push_back(std::async(std::launch::async, [&pool, &levels, i] { return VerifyNow(pool, levels[i % levels.size()].text); }));
  }
  std::size_t reproduced = 0;
  for (auto& answer : answers) reproduced += Reproduced(answer.get()) ? 1 : 0;
  const double seconds = Seconds(Clock::now() - start);
  std::printf("a pool of %zu verifiers (%ld cores online), %zu submissions at once: %.2f submissions a second (%zu of %zu reproduced)\n",
              processes, ::sysconf(_SC_NPROCESSORS_ONLN), burst, static_cast<double>(burst) / seconds, reproduced, burst);
}

// Latencies in microseconds, over the successful reads only; the others are counted in failed.
struct Percentiles {
  double p50 = 0;
  double p99 = 0;
  int failed = 0;
};

// Reads one after another over a single kept-alive connection, so that connecting is not part of
// the usual sample. If no read succeeds, both percentiles stay 0 and failed equals reads.
Percentiles ReadLatency(std::uint16_t port, const std::string& token, int reads) {
  Percentiles result;
  httplib::Client client("127.0.0.1", port);
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  const httplib::Headers headers{{"Authorization", "Bearer " + token}};
  std::vector<double> micros;
  for (int i = 0; i < reads; ++i) {
    const auto start = Clock::now();
    const auto read = client.Get((std::string("/v1/leaderboards/") + kBoard + "?limit=10").c_str(), headers);
    if (read && read->status == 200) {
      micros.push_back(Seconds(Clock::now() - start) * 1e6);
    } else {
      ++result.failed;
    }
    // Spread over a few seconds, so that the reads under load meet many verifications.
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  std::sort(micros.begin(), micros.end());
  if (micros.empty()) return result;
  // Takes the sample at the truncated rank, without interpolating. Of 1000 samples, 0.5 gives
  // index 499 (from 499.5) and 0.99 gives index 989 (from 989.01).
  const auto at = [&micros](double q) { return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))]; };
  result.p50 = at(0.5);
  result.p99 = at(0.99);
  return result;
}

// Measures the same reads twice against one server in this process: first with no submissions,
// then with submitters running. The quiet figure must come first, before a submitter has given the
// pool any work.
void ApiLatency(const fs::path& program, const std::vector<Level>& levels, std::size_t processes, int reads, const fs::path& folder) {
  VerifierPool pool({.program = program, .processes = processes});
  if (!StartPool(pool)) return;
  SqliteServicesStore store(folder / "latency.sqlite3");
  ServicesSettings settings;
  settings.boards = {kBoard};
  // Far above anything this run sends, so that the figures show the cost of reads and
  // verifications and not the rate limits.
  settings.limits.playerBurst = settings.limits.addressBurst = 1e12;
  settings.limits.playerPerSecond = settings.limits.addressPerSecond = 1e12;
  // The API and the tokens issued below must use the same key, or the requests would not be
  // authorized.
  relay::SigningKey key;
  key.fill(4);
  const std::int64_t now = std::time(nullptr);
  // Fills the board with 1000 players. Scores run from 0 to 96, so each is shared by 10 or 11
  // players and the read has ties to order.
  for (int i = 0; i < 1000; ++i) store.SubmitScore(kBoard, std::to_string(1'000'000 + i), i % 97, now);
  // The API's wall clock stands still at now, the time the tokens are issued with, so a long run
  // does not age them. The steady clock is the real one.
  ServicesApi api(settings, key, store, netcode::SteadyClock::Instance(), [now] { return now; }, nullptr, &pool);
  ServicesHttpServer server(api, HttpServerSettings{.port = 0});
  std::string error;
  if (!server.Start(error)) {
    std::printf("cannot start the API: %s\n", error.c_str());
    return;
  }
  const std::string reader = relay::IssueToken(key, std::string(32, 'f'), now);
  const Percentiles quiet = ReadLatency(server.Port(), reader, reads);

  // Submitters, one more than the verifiers, keep every verifier busy for the whole measurement.
  std::atomic<bool> done{false};
  std::atomic<int> verified{0};
  std::atomic<int> turnedAway{0};
  std::vector<std::thread> submitters;
  for (std::size_t s = 0; s <= processes; ++s) {
    // Each submitter posts the same level again and again, waiting for the reply before the next
    // post. Capturing by reference is sound because the threads are joined before this function's
    // locals go away; s is copied, as the loop changes it.
    submitters.emplace_back([&, s] {
      httplib::Client client("127.0.0.1", server.Port());
      // A reply can wait for other submissions ahead of it in the pool as well as its own
      // verification, hence two minutes.
      client.set_read_timeout(120, 0);
      const Level& level = levels[s % levels.size()];
      const std::string body = "{\"score\":" + std::to_string(level.replay.end.score) + ",\"replay\":\"" + netcode::Base64Encode(level.text) + "\"}";
      // A player of its own for each submitter: 30 letters and the two digits of 10 + s make 32
      // characters, the length of the reader's name, for s up to 89.
      const httplib::Headers headers{{"Authorization", "Bearer " + relay::IssueToken(key, std::string(30, 'a') + std::to_string(10 + s), now)}};
      while (!done.load()) {
        const auto posted = client.Post((std::string("/v1/leaderboards/") + kBoard + "/scores").c_str(), headers, body, "application/json");
        if (posted && posted->status == 200) ++verified;
        if (posted && posted->status == 503) {
          ++turnedAway;
          // A short pause before trying again, so that a submitter turned away does not spin and
          // take CPU from the reads being measured.
          std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
      }
    });
  }
  // Gives the submitters time to connect and hand the verifiers work before the second measurement
  // starts.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const Percentiles busy = ReadLatency(server.Port(), reader, reads);
  // done is looked at only between posts, so join waits for the post under way. The server is
  // stopped after the joins, so that those last posts still get their replies.
  done.store(true);
  for (std::thread& submitter : submitters) submitter.join();
  server.Stop();
  std::printf("leaderboard read (top 10 + own) over HTTP, %d reads 1 ms apart: p50 %.0f µs, p99 %.0f µs with no verification; p50 %.0f µs, "
              "p99 %.0f µs while %zu verifiers are kept busy (%d scores verified meanwhile, %d turned away as busy; %d and %d reads failed)\n",
              reads, quiet.p50, quiet.p99, busy.p50, busy.p99, processes, verified.load(), turnedAway.load(), quiet.failed, busy.failed);
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t processes = 4;
  int runs = 5;
  int reads = 1000;
  fs::path program = SWISHVALE_VERIFY_PATH;
  for (int i = 1; i < argc; ++i) {
    // Options come in pairs and the loop steps over both halves, so an argument that is last here
    // is an option without its value: usage is printed and the exit code is 2, against 0 when help
    // was asked for.
    const bool last = i + 1 >= argc;
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0 || last) {
      std::printf("%s", kUsage);
      return std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0 ? 0 : 2;
    }
    const std::string value = argv[++i];
    // A value that is not a number reads as 0 and is raised to 1, which keeps the later divisions
    // and the median's index valid.
    if (std::strcmp(argv[i - 1], "--verifiers") == 0) processes = static_cast<std::size_t>(std::max(1, std::atoi(value.c_str())));
    if (std::strcmp(argv[i - 1], "--runs") == 0) runs = std::max(1, std::atoi(value.c_str()));
    if (std::strcmp(argv[i - 1], "--reads") == 0) reads = std::max(1, std::atoi(value.c_str()));
    if (std::strcmp(argv[i - 1], "--verifier") == 0) program = value;
  }
  engine::log::SetLevel(engine::log::Level::Off);
  // The process id in the name keeps two runs at the same time out of each other's files.
  const fs::path folder = fs::temp_directory_path() / ("swish-verified-scores-bench-" + std::to_string(::getpid()));
  std::vector<Level> levels;
  // Each mode is recorded in a newly made folder, removed afterwards, so nothing saved during the
  // first recording reaches the second.
  for (const game::GameModes mode : {game::GameModes::Challenge, game::GameModes::TimeTrail}) {
    fs::create_directories(folder / "record");
    game::Replay replay = bench::RecordBotLevel(mode, folder / "record", std::string(app::GameVersion()));
    // Written out before the replay is moved into the list on the next line.
    std::string text = game::WriteReplay(replay);
    levels.push_back({mode, std::move(replay), std::move(text)});
    fs::remove_all(folder / "record");
  }
  OneVerifier(program, levels, runs);
  WholePool(program, levels, processes);
  ApiLatency(program, levels, processes, reads, folder);
  fs::remove_all(folder);
  return 0;
}
