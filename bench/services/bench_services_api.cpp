// Services API figures, printed:
//  1. score submissions per second through the HTTP API, client and server pinned to one core, against
//     the same submissions made directly on the store (the replays are believed at once here: what
//     verifying them costs is bench_verified_scores's);
//  2. with 1,000,000 stored scores on one board: latency (p50, p99) of the top ten plus the caller's own
//     rank through the HTTP API, against the same two queries run directly on SQLite (the ratio is the
//     API's own cost), and against a rank counted over the players above (what the score-count table saves);
//  3. with --redis redis://HOST:PORT: the same scores on a board of their own in that Redis and the same
//     two queries on the Redis store (the board is deleted afterwards; nothing else is touched).
// Usage: bench_services_api [--scores N] [--submissions N] [--queries N] [--redis redis://HOST:PORT]

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <httplib.h>

#include "netcode/codec/Base64.hpp"
#include "relay/SessionTokens.hpp"
#include "relay/api/ServicesApi.hpp"
#include "relay/api/RedisServicesStore.hpp"
#include "relay/api/ServicesHttpServer.hpp"
#include "relay/api/SqliteServicesStore.hpp"

namespace {

using namespace relay;
using namespace relay::api;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

// The same name goes into the allowed boards, the direct store calls and the request paths, so all
// of them address one board.
constexpr const char* kBoard = "swishvale_timetrail";

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Percentiles {
  double p50 = 0;
  double p99 = 0;
};

// Takes a copy so sorting leaves the caller's data alone. The index is cut down to a whole number:
// of 2000 values, p50 is element 999 and p99 element 1979. The list must not be empty, or size() -
// 1 wraps around.
Percentiles Of(std::vector<double> micros) {
  std::sort(micros.begin(), micros.end());
  const auto at = [&micros](double q) { return micros[static_cast<std::size_t>(q * static_cast<double>(micros.size() - 1))]; };
  return {at(0.5), at(0.99)};
}

// Gives 32 hex digits plus the terminator. The multiplication wraps at 64 bits and scatters the
// first half, so consecutive players do not sort side by side; the second half is the plain index,
// which keeps ids distinct.
std::string PlayerId(std::uint64_t i) {
  char id[33];
  std::snprintf(id, sizeof id, "%016llx%016llx", static_cast<unsigned long long>(i * 0x9E3779B97F4A7C15ULL),
                static_cast<unsigned long long>(i));
  return id;
}

// Scores as a casual game makes them: most small, a long tail.
std::int64_t DrawScore(std::mt19937_64& random) {
  // With a chance of 0.04 the mean draw is 0.96 / 0.04 = 24; the rare very large ones are capped
  // at 900.
  std::geometric_distribution<int> tail(0.04);
  return std::min<std::int64_t>(tail(random), 900);
}

// Believes every replay at once: the text is the score it claims.
class BelievingVerifier final : public ScoreVerifier {
 public:
  void Verify(std::string replayText, std::function<void(ScoreVerdict)> done) override {
    done({ScoreVerdict::Outcome::Answered, "{\"played\":true,\"reproduced\":true,\"claimed\":{\"score\":" + replayText + "}}", {}});
  }
};

// Raises the rate limits far beyond what the run can send, because all requests come from one
// address and would otherwise measure the limiter.
ServicesSettings Unlimited() {
  ServicesSettings settings;
  settings.boards = {kBoard};
  settings.limits.playerBurst = settings.limits.addressBurst = 1e12;
  settings.limits.playerPerSecond = settings.limits.addressPerSecond = 1e12;
  return settings;
}

// Must run before a server starts, since new threads inherit the affinity of the thread that
// creates them.
void PinToOneCore() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  sched_getaffinity(0, sizeof allowed, &allowed);
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    // Takes the first core this process may use, as core 0 can be outside its allowed set. If the
    // set could not be read it stays empty and nothing is pinned.
    if (!CPU_ISSET(cpu, &allowed)) continue;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(cpu, &one);
    sched_setaffinity(0, sizeof one, &one);
    std::printf("pinned to cpu %d (client and server threads share it)\n", cpu);
    return;
  }
}

void Submissions(const fs::path& folder, const SigningKey& key, int count) {
  const std::int64_t now = std::time(nullptr);
  std::vector<std::string> tokens;
  for (int i = 0; i < 1000; ++i) tokens.push_back(IssueToken(key, PlayerId(static_cast<std::uint64_t>(i)), now));

  SqliteServicesStore direct(folder / "direct.sqlite3");
  const auto directStart = Clock::now();
  for (int i = 0; i < count; ++i) direct.SubmitScore(kBoard, PlayerId(static_cast<std::uint64_t>(i % 1000)), i, now);
  const double directRate = count / Seconds(Clock::now() - directStart);

  SqliteServicesStore store(folder / "http.sqlite3");
  BelievingVerifier verifier;
  ServicesApi api(Unlimited(), key, store, netcode::SteadyClock::Instance(), [now] { return now; }, nullptr, &verifier);
  HttpServerSettings http;
  http.port = 0;
  ServicesHttpServer server(api, http);
  std::string error;
  if (!server.Start(error)) {
    std::printf("cannot start the API: %s\n", error.c_str());
    return;
  }
  httplib::Client client("127.0.0.1", server.Port());
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  int failures = 0;
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) {
    const httplib::Headers headers{{"Authorization", "Bearer " + tokens[static_cast<std::size_t>(i % 1000)]}};
    const auto result = client.Post((std::string("/v1/leaderboards/") + kBoard + "/scores").c_str(), headers,
                                    "{\"score\":" + std::to_string(i) + ",\"replay\":\"" +
                                        netcode::Base64Encode(std::to_string(i)) + "\"}",
                                    "application/json");
    if (!result || result->status != 200) ++failures;
  }
  const double rate = count / Seconds(Clock::now() - start);
  server.Stop();
  std::printf("submissions: %d through HTTP at %.0f/s (%d failed); directly on the store %.0f/s; HTTP/direct time ratio %.1f\n",
              count, rate, failures, directRate, directRate / rate);
}

void Queries(const fs::path& folder, const SigningKey& key, int scores, int queries) {
  const fs::path file = folder / "million.sqlite3";
  const std::int64_t now = std::time(nullptr);
  SqliteServicesStore store(file);
  // The fixed seed repeats the same scores and the same choice of players on every run with the
  // same arguments.
  std::mt19937_64 random(7);
  const auto seedStart = Clock::now();
  constexpr int kChunk = 50'000;
  // Seeds in batches, the last one cut short: 120,000 scores go in as 50,000, 50,000 and 20,000.
  for (int first = 0; first < scores; first += kChunk) {
    std::vector<std::pair<std::string, std::int64_t>> chunk;
    for (int i = first; i < std::min(scores, first + kChunk); ++i) chunk.emplace_back(PlayerId(static_cast<std::uint64_t>(i)), DrawScore(random));
    store.SubmitMany(kBoard, chunk, now);
  }
  // Recent writes may still be in SQLite's write-ahead log, so its size is added while the store
  // is open.
  std::printf("seeded %d scores in %.1f s (database %.0f MB)\n", scores, Seconds(Clock::now() - seedStart),
              static_cast<double>(fs::file_size(file) + fs::file_size(file.string() + "-wal")) / 1e6);

  std::uniform_int_distribution<int> pick(0, scores - 1);
  std::vector<std::string> players;
  for (int i = 0; i < queries; ++i) players.push_back(PlayerId(static_cast<std::uint64_t>(pick(random))));

  std::vector<double> directMicros;
  for (const std::string& player : players) {
    const auto t = Clock::now();
    const auto top = store.Top(kBoard, 10);
    const auto own = store.EntryOf(kBoard, player);
    directMicros.push_back(Seconds(Clock::now() - t) * 1e6);
    // Checked after the time is taken. Ten entries are expected, which is why main refuses fewer
    // than 10 scores.
    if (top.size() != 10 || !own) std::printf("unexpected answer for %s\n", player.c_str());
  }

  // What a rank costs counted over every better player, on a connection of its own.
  SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
  SQLite::Statement count(db, "SELECT COUNT(*) FROM scores WHERE board = ?1 AND score > ?2");
  std::vector<double> countingMicros;
  for (std::size_t i = 0; i < std::min<std::size_t>(players.size(), 200); ++i) {
    const auto own = store.EntryOf(kBoard, players[i]);
    const auto t = Clock::now();
    // SQLite refuses new bindings on a statement that has been stepped until it is reset. Reusing
    // the statement keeps SQL parsing out of the timing.
    count.reset();
    count.bind(1, kBoard);
    count.bind(2, own->score);
    count.executeStep();
    countingMicros.push_back(Seconds(Clock::now() - t) * 1e6);
  }

  ServicesApi api(Unlimited(), key, store, netcode::SteadyClock::Instance(), [now] { return now; });
  HttpServerSettings http;
  http.port = 0;
  ServicesHttpServer server(api, http);
  std::string error;
  if (!server.Start(error)) {
    std::printf("cannot start the API: %s\n", error.c_str());
    return;
  }
  httplib::Client client("127.0.0.1", server.Port());
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  std::vector<double> httpMicros;
  for (const std::string& player : players) {
    // Issued before the clock starts. The token is also the only part of the request that names
    // the player.
    const httplib::Headers headers{{"Authorization", "Bearer " + IssueToken(key, player, now)}};
    const auto t = Clock::now();
    const auto result = client.Get((std::string("/v1/leaderboards/") + kBoard + "?limit=10").c_str(), headers);
    httpMicros.push_back(Seconds(Clock::now() - t) * 1e6);
    if (!result || result->status != 200) std::printf("request failed\n");
  }
  server.Stop();

  const Percentiles direct = Of(directMicros);
  const Percentiles viaHttp = Of(httpMicros);
  const Percentiles counting = Of(countingMicros);
  std::printf("top-10 + own rank over %d scores, %d queries:\n", scores, queries);
  std::printf("  HTTP API         p50 %8.1f us  p99 %8.1f us\n", viaHttp.p50, viaHttp.p99);
  std::printf("  direct SQLite    p50 %8.1f us  p99 %8.1f us   (HTTP/direct: p50 x%.1f, p99 x%.1f)\n", direct.p50, direct.p99,
              viaHttp.p50 / direct.p50, viaHttp.p99 / direct.p99);
  std::printf("  rank by COUNT(*) over the better players alone: p50 %8.1f us  p99 %8.1f us\n", counting.p50, counting.p99);
}

// The same draw of scores and of asking players as Queries, on the Redis store.
void RedisQueries(const RedisAddress& address, int scores, int queries) {
  const std::string board = "bench-" + std::to_string(getpid());
  const std::int64_t now = std::time(nullptr);
  RedisServicesStore store(address);
  if (!store.Reachable()) {
    std::printf("Redis at %s:%u does not answer\n", address.host.c_str(), address.port);
    return;
  }
  std::mt19937_64 random(7);
  const auto seedStart = Clock::now();
  constexpr int kChunk = 50'000;
  for (int first = 0; first < scores; first += kChunk) {
    std::vector<std::pair<std::string, std::int64_t>> chunk;
    for (int i = first; i < std::min(scores, first + kChunk); ++i) chunk.emplace_back(PlayerId(static_cast<std::uint64_t>(i)), DrawScore(random));
    store.SubmitMany(board, chunk, now);
  }
  std::printf("seeded %d scores into Redis in %.1f s\n", scores, Seconds(Clock::now() - seedStart));
  std::uniform_int_distribution<int> pick(0, scores - 1);
  std::vector<double> micros;
  for (int i = 0; i < queries; ++i) {
    const std::string player = PlayerId(static_cast<std::uint64_t>(pick(random)));
    const auto t = Clock::now();
    const auto top = store.Top(board, 10);
    const auto own = store.EntryOf(board, player);
    micros.push_back(Seconds(Clock::now() - t) * 1e6);
    if (top.size() != 10 || !own) std::printf("unexpected answer for %s\n", player.c_str());
  }
  RedisConnection cleanup(address);
  cleanup.Run({"DEL", "swishvale:board:{" + board + "}:order", "swishvale:board:{" + board + "}:best"});
  const Percentiles direct = Of(micros);
  std::printf("  direct Redis     p50 %8.1f us  p99 %8.1f us   (two round trips on loopback)\n", direct.p50, direct.p99);
}

}  // namespace

int main(int argc, char** argv) {
  int scores = 1'000'000;
  int submissions = 20'000;
  int queries = 2'000;
  std::optional<RedisAddress> redis;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--redis") == 0) {
      redis = ParseRedisAddress(argv[i + 1]);
      if (!redis) {
        std::printf("--redis needs redis://HOST:PORT\n");
        return 2;
      }
      continue;
    }
    const int value = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--scores") == 0) scores = value;
    if (std::strcmp(argv[i], "--submissions") == 0) submissions = value;
    if (std::strcmp(argv[i], "--queries") == 0) queries = value;
  }
  if (scores < 10 || submissions < 1 || queries < 1) {
    std::printf("usage: bench_services_api [--scores N>=10] [--submissions N] [--queries N]\n");
    return 2;
  }
  const fs::path folder = fs::temp_directory_path() / ("swish-services-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  SigningKey key;
  key.fill(5);
  PinToOneCore();
  Submissions(folder, key, submissions);
  Queries(folder, key, scores, queries);
  if (redis) RedisQueries(*redis, scores, queries);
  fs::remove_all(folder);
  return 0;
}
