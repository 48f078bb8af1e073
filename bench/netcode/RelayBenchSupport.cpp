/*
 * Runs a relay on a thread of its own and joins two transports to each other through it, failing
 * by exception wherever a step does not finish. The relay's thread publishes its CPU time and
 * forwarded count through atomics, so a benchmark can read them while traffic flows. Connecting a
 * pair is a chain of asynchronous requests: each is issued, then polled until its callback has
 * filled a local, which the next request needs. The relay must therefore be running before a pair
 * is connected.
 */
#include "RelayBenchSupport.hpp"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <stdexcept>

#include "sdk/online/RelayOnlineServices.hpp"
#include "sdk/online/RelaySettings.hpp"

namespace bench {

namespace {

// Counts only the calling thread, so it has to be called on the thread being measured.
std::int64_t ThreadCpuNanos() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return std::int64_t{ts.tv_sec} * 1'000'000'000 + ts.tv_nsec;
}

void Require(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

// Pumps at least once before asking done, then retries about every 100 us; after 5 seconds it
// gives up and returns false.
bool PumpUntil(const std::function<void()>& pump, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline) {
    pump();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
  return false;
}

}  // namespace

BenchRelay::BenchRelay(relay::RelayServerSettings settings) : server_(settings) {
  std::string error;
  // Starting on the caller's thread lets a failure throw from the constructor before there is a
  // thread to join, and makes the port known before anyone asks for it.
  Require(server_.Start(error), error);
  port_ = server_.Port();
  thread_ = std::thread([this, spin = settings.spinAfterTraffic] {
    const std::int64_t start = ThreadCpuNanos();
    // An hour back, so that the loop does not begin as if traffic had just arrived.
    auto lastTraffic = std::chrono::steady_clock::now() - std::chrono::hours(1);
    while (!stop_.load(std::memory_order_relaxed)) {
      // The same loop as RelayServer::Run, with the CPU time taken as it goes.
      const auto now = std::chrono::steady_clock::now();
      // With a spin of 500 us, traffic seen 200 us ago gives a wait of 0, and 700 us ago gives 5
      // ms. A spin of 0 always gives 5 ms.
      if (server_.ServiceOnce(std::chrono::milliseconds(now - lastTraffic < spin ? 0 : 5))) lastTraffic = now;
      cpuNanos_.store(ThreadCpuNanos() - start, std::memory_order_relaxed);
      forwarded_.store(server_.Stats().packetsForwarded, std::memory_order_relaxed);
    }
    server_.Stop();
  });
}

BenchRelay::~BenchRelay() { Stop(); }

// Can be called again, as the destructor does after an explicit stop: once joined, the thread is
// no longer joinable.
void BenchRelay::Stop() {
  stop_ = true;
  if (thread_.joinable()) thread_.join();
}

relay::RelayServerSettings UnlimitedRelay() {
  relay::RelayServerSettings settings;
  settings.bindAddress = "127.0.0.1";
  // Port 0 lets the system pick a free port, which BenchRelay reads back after the start.
  settings.port = 0;
  settings.config.signingKey.fill(3);
  settings.config.packetBurst = 1e12;
  settings.config.packetsPerSecond = 1e12;
  settings.config.signInBurst = 1e6;
  settings.config.maxAllocationsPerPlayer = 1000;
  return settings;
}

RelayPair ConnectPair(const std::string& relayAddress) {
  sdk::online::RelayOnlineServices hostServices({relayAddress});
  sdk::online::RelayOnlineServices clientServices({relayAddress});
  auto pumpServices = [&] {
    hostServices.Poll();
    clientServices.Poll();
  };
  // Counts on through both steps: 2 once both are initialised, 4 once both are signed in. A failed
  // sign-in adds 0, so the wait runs out and throws.
  int ready = 0;
  hostServices.Initialize([&](const sdk::online::OnlineError&) { ++ready; });
  clientServices.Initialize([&](const sdk::online::OnlineError&) { ++ready; });
  Require(PumpUntil(pumpServices, [&] { return ready == 2; }), "initialise");
  hostServices.SignInAnonymously([&](const sdk::online::OnlineResult<std::string>& r) { ready += r.Ok(); });
  clientServices.SignInAnonymously([&](const sdk::online::OnlineResult<std::string>& r) { ready += r.Ok(); });
  Require(PumpUntil(pumpServices, [&] { return ready == 4; }), "sign in");
  std::optional<sdk::online::Allocation> allocation;
  hostServices.CreateAllocation(1, [&](const sdk::online::OnlineResult<sdk::online::Allocation>& r) { allocation = r.value; });
  Require(PumpUntil(pumpServices, [&] { return allocation.has_value(); }), "allocation");
  std::string code;
  hostServices.GetJoinCode(allocation->allocationId, [&](const sdk::online::OnlineResult<std::string>& r) {
    if (r.Ok()) code = *r.value;
  });
  Require(PumpUntil(pumpServices, [&] { return !code.empty(); }), "join code");
  std::optional<sdk::online::JoinAllocation> joined;
  clientServices.JoinAllocation(code, [&](const sdk::online::OnlineResult<sdk::online::JoinAllocation>& r) { joined = r.value; });
  Require(PumpUntil(pumpServices, [&] { return joined.has_value(); }), "join");

  RelayPair pair;
  netcode::RelayTransportSettings settings;
  pair.host = std::make_unique<netcode::RelayTransport>(settings);
  pair.client = std::make_unique<netcode::RelayTransport>(settings);
  pair.host->SetRelayServerData(sdk::online::MakeRelayServerData(*allocation, hostServices.SessionToken(), "udp"));
  pair.client->SetRelayServerData(sdk::online::MakeRelayServerData(*joined, clientServices.SessionToken(), "udp"));
  Require(pair.host->StartServer(), pair.host->LastError());
  // The host has to be running before the client starts; events polled here are dropped, as no
  // client can have connected yet.
  Require(PumpUntil([&] { pair.host->Poll(); }, [&] { return pair.host->State() == netcode::TransportState::Running; }),
          "host bind");
  Require(pair.client->StartClient(), pair.client->LastError());
  bool clientUp = false;
  Require(PumpUntil(
              [&] {
                // Both ends are drained in turn because the connection needs each to keep polling.
                // It counts as up only when the client has seen it and the host has learned the
                // client's peer id.
                while (auto e = pair.host->Poll()) {
                  if (e->type == netcode::TransportEventType::Connected) pair.clientOnHost = e->peer;
                }
                while (auto e = pair.client->Poll()) clientUp |= e->type == netcode::TransportEventType::Connected;
              },
              [&] { return clientUp && pair.clientOnHost != 0; }),
          "client bind");
  return pair;
}

// Takes a copy because it sorts. The index is rounded down without interpolation: for 10 values
// and 0.99, 8.91 becomes 8, the ninth smallest. The fraction must lie between 0 and 1.
double Percentile(std::vector<double> values, double fraction) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
  return values[index];
}

}  // namespace bench
