// Allocations plus joins per second through one relay node, against three nodes sharing a Redis (a
// private redis-server started for the run). Each pair of players repeats: the host creates an
// allocation and fetches its code, the friend joins it. With three nodes every join is asked at a node
// that does not hold the code (the host moves node every round, the friend is still on the last one),
// so each join costs the redirect and a reconnect: the worst case for the cluster; a second run asks
// each join at the node that holds the code, which costs the directory alone. Prints operations
// per second and each relay thread's CPU. Run by hand; not a test.
//   bench_relay_nodes [--pairs 32] [--seconds 5]

#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RelayBenchSupport.hpp"
#include "relay/JoinCodeDirectory.hpp"
#include "sdk/online/RelayOnlineServices.hpp"
#include "support/RedisServer.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using sdk::online::RelayOnlineServices;

relay::RelayServerSettings Roomy() {
  relay::RelayServerSettings settings = bench::UnlimitedRelay();
  settings.config.maxAllocationsPerPlayer = 1'000'000;
  settings.config.maxAllocationsPerAddress = 1'000'000;
  settings.config.maxAllocations = 1'000'000;
  settings.config.requestBurst = 1e9;
  settings.config.requestsPerSecond = 1e9;
  settings.maxPeersPerAddress = settings.maxPeers;
  settings.gate.maxHalfOpenPerAddress = settings.gate.maxHalfOpen;
  return settings;
}

struct Pair {
  std::vector<std::unique_ptr<RelayOnlineServices>> hosts;  // one per node
  std::unique_ptr<RelayOnlineServices> friendServices;
  std::size_t round = 0;
  bool moving = false;  // the host moves node every round
  bool busy = false;
};

bool PollUntil(std::vector<Pair>& pairs, const std::function<bool()>& done, std::chrono::seconds limit) {
  const auto deadline = Clock::now() + limit;
  while (Clock::now() < deadline) {
    for (Pair& pair : pairs) {
      for (auto& host : pair.hosts) host->Poll();
      pair.friendServices->Poll();
    }
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
  return false;
}

bool SignIn(std::vector<Pair>& pairs) {
  int waiting = 0;
  for (Pair& pair : pairs) {
    std::vector<RelayOnlineServices*> all{pair.friendServices.get()};
    for (auto& host : pair.hosts) all.push_back(host.get());
    for (RelayOnlineServices* services : all) {
      ++waiting;
      services->Initialize([services, &waiting](const sdk::online::OnlineError&) {
        services->SignInAnonymously([&waiting](const sdk::online::OnlineResult<std::string>& r) { waiting -= r.Ok(); });
      });
    }
  }
  return PollUntil(pairs, [&] { return waiting == 0; }, std::chrono::seconds(20));
}

// One round of a pair: allocate, fetch the code, join; counts the operations that succeeded.
void StartRound(Pair& pair, std::size_t nodes, long& operations, long& failures) {
  pair.busy = true;
  RelayOnlineServices& host = *pair.hosts[pair.moving ? pair.round++ % nodes : pair.round % nodes];
  host.CreateAllocation(1, [&pair, &host, &operations, &failures](const auto& created) {
    if (!created.Ok()) {
      ++failures;
      pair.busy = false;
      return;
    }
    ++operations;
    host.GetJoinCode(created.value->allocationId, [&pair, &operations, &failures](const auto& code) {
      if (!code.Ok()) {
        ++failures;
        pair.busy = false;
        return;
      }
      pair.friendServices->JoinAllocation(*code.value, [&pair, &operations, &failures](const auto& joined) {
        joined.Ok() ? ++operations : ++failures;
        pair.busy = false;
      });
    });
  });
}

void Run(const char* label, const std::vector<std::unique_ptr<bench::BenchRelay>>& relays, int pairCount, int seconds,
         bool redirected) {
  const std::size_t nodes = relays.size();
  std::vector<Pair> pairs(static_cast<std::size_t>(pairCount));
  for (std::size_t p = 0; p < pairs.size(); ++p) {
    for (std::size_t n = 0; n < nodes; ++n) {
      pairs[p].hosts.push_back(std::make_unique<RelayOnlineServices>(sdk::online::RelayOnlineSettings{relays[n]->Address()}));
    }
    // Redirected, the friend starts on the node after the first round's host; else on the host's.
    const std::size_t friendNode = redirected ? (p + 1) % nodes : p % nodes;
    pairs[p].friendServices =
        std::make_unique<RelayOnlineServices>(sdk::online::RelayOnlineSettings{relays[friendNode]->Address()});
    pairs[p].round = p;
    pairs[p].moving = redirected;
  }
  if (!SignIn(pairs)) {
    std::printf("%s: sign-in did not finish\n", label);
    return;
  }
  std::vector<double> cpuBefore;
  for (const auto& relay : relays) cpuBefore.push_back(relay->CpuSeconds());
  long operations = 0;
  long failures = 0;
  const auto start = Clock::now();
  const auto end = start + std::chrono::seconds(seconds);
  PollUntil(
      pairs,
      [&] {
        const bool running = Clock::now() < end;
        bool anyBusy = false;
        for (Pair& pair : pairs) {
          if (!pair.busy && running) StartRound(pair, nodes, operations, failures);
          anyBusy |= pair.busy;
        }
        return !running && !anyBusy;
      },
      std::chrono::seconds(seconds + 20));
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  std::printf("%s: %ld allocations + joins in %.1f s = %.0f/s (%ld failed); relay CPU", label, operations, elapsed,
              static_cast<double>(operations) / elapsed, failures);
  for (std::size_t n = 0; n < nodes; ++n) {
    std::printf(" %.0f%%", 100.0 * (relays[n]->CpuSeconds() - cpuBefore[n]) / elapsed);
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  int pairs = 32;
  int seconds = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--pairs") == 0) pairs = std::atoi(argv[i + 1]);
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atoi(argv[i + 1]);
  }
  if (pairs < 1 || seconds < 1) {
    std::printf("usage: bench_relay_nodes [--pairs N] [--seconds S]\n");
    return 2;
  }
  if (!testsupport::RedisServer::Available()) {
    std::printf("%s\n", testsupport::RedisServer::kMissing);
    return 2;
  }
  {
    std::vector<std::unique_ptr<bench::BenchRelay>> one;
    one.push_back(std::make_unique<bench::BenchRelay>(Roomy()));
    Run("one node", one, pairs, seconds, false);
  }
  testsupport::RedisServer redis;
  if (!redis.Running()) {
    std::printf("redis-server did not start\n");
    return 1;
  }
  std::array<std::unique_ptr<relay::JoinCodeDirectory>, 3> directories;
  std::vector<std::unique_ptr<bench::BenchRelay>> three;
  for (auto& directory : directories) {
    directory = std::make_unique<relay::JoinCodeDirectory>(relay::RedisAddress{"127.0.0.1", redis.Port()}, "");
    relay::RelayServerSettings settings = Roomy();
    settings.directory = directory.get();
    three.push_back(std::make_unique<bench::BenchRelay>(settings));
    directory->SetNodeAddress(three.back()->Address());
  }
  Run("three nodes on Redis, each join asked at the code's node", three, pairs, seconds, false);
  Run("three nodes on Redis, every join asked elsewhere and redirected", three, pairs, seconds, true);
  return 0;
}
