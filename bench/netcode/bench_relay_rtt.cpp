// Round trip of a 100-byte reliable message on loopback: direct ENet (EnetTransport) against the same
// through the relay (RelayTransport, two more hops). The echoing side and the relay each run on their
// own thread. Prints median, mean and 99th percentile and the ratio relay/direct (target <= 1.5), first
// with both ends polling flat out (the network alone), then with both ends polling once per 60 Hz
// frame, as the game does (the round trip a player's remote call sees).
//   bench_relay_rtt [round trips=2000] [framed round trips=300]

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "RelayBenchSupport.hpp"
#include "netcode/transport/EnetTransport.hpp"

using Clock = std::chrono::steady_clock;

namespace {

constexpr auto kFrame = std::chrono::microseconds(16'667);

// Between polls: nothing (flat out), or a sleep to the next frame of this side's own clock. Frames
// vary by up to a millisecond either way, as a game's do, so the two sides' phases drift apart rather
// than stay locked and every phase relation gets sampled.
struct Pace {
  bool framed = false;
  std::mt19937 random{std::random_device{}()};
  Clock::time_point next = Clock::now();
  void Wait() {
    if (!framed) return;
    next += kFrame + std::chrono::microseconds(std::uniform_int_distribution<int>(-1000, 1000)(random));
    std::this_thread::sleep_until(next);
  }
};

// Echoes every message back on a thread of its own until stopped.
std::thread Echo(netcode::Transport& server, std::atomic<bool>& running, bool framed) {
  return std::thread([&server, &running, framed] {
    Pace pace{framed};
    while (running.load(std::memory_order_relaxed)) {
      while (auto e = server.Poll()) {
        if (e->type == netcode::TransportEventType::Data) {
          server.Send(e->peer, e->channel, e->payload, netcode::Delivery::Reliable);
        }
      }
      pace.Wait();
    }
  });
}

std::vector<double> PingPong(netcode::Transport& client, netcode::PeerId server, int count, bool framed) {
  std::vector<double> micros;
  const std::vector<std::uint8_t> payload(100, 0x11);
  const int warmUp = framed ? 10 : 100;
  Pace pace{framed};
  for (int i = 0; i < count + warmUp; ++i) {
    const auto start = Clock::now();
    client.Send(server, 0, payload, netcode::Delivery::Reliable);
    bool back = false;
    while (!back) {
      while (auto e = client.Poll()) back |= e->type == netcode::TransportEventType::Data;
      if (!back) pace.Wait();
    }
    if (i >= warmUp) micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    pace.Wait();
  }
  return micros;
}

void Report(const char* name, const std::vector<double>& micros) {
  double sum = 0;
  for (double m : micros) sum += m;
  std::printf("  %-18s median %7.1f us   mean %7.1f us   p99 %7.1f us\n", name, bench::Percentile(micros, 0.5),
              sum / static_cast<double>(micros.size()), bench::Percentile(micros, 0.99));
}

struct Samples {
  std::vector<double> direct, relayed, spinning;
};

Samples Measure(int count, bool framed) {
  Samples samples;

  netcode::EnetTransportSettings serverSettings;
  serverSettings.port = 0;
  netcode::EnetTransport server(serverSettings);
  if (!server.StartServer()) {
    std::fprintf(stderr, "cannot start the direct server: %s\n", server.LastError().c_str());
    std::exit(1);
  }
  netcode::EnetTransportSettings clientSettings;
  clientSettings.port = server.BoundPort();
  netcode::EnetTransport client(clientSettings);
  client.StartClient();
  while (client.State() != netcode::TransportState::Running) {
    server.Poll();
    client.Poll();
  }
  std::atomic<bool> running{true};
  std::thread echo = Echo(server, running, framed);
  samples.direct = PingPong(client, netcode::kServerPeerId, count, framed);
  running = false;
  echo.join();

  // The relay as shipped (blocking between packets), and with --spin-us 500 (polling for 500 us after
  // traffic, which saves the wake-up of a blocked thread on every hop at the price of CPU).
  auto throughRelay = [&](std::chrono::microseconds spin) {
    relay::RelayServerSettings settings = bench::UnlimitedRelay();
    settings.spinAfterTraffic = spin;
    bench::BenchRelay relay(settings);
    bench::RelayPair pair = bench::ConnectPair(relay.Address());
    running = true;
    std::thread relayEcho = Echo(*pair.host, running, framed);
    auto relayedSamples = PingPong(*pair.client, netcode::kServerPeerId, count, framed);
    running = false;
    relayEcho.join();
    return relayedSamples;
  };
  samples.relayed = throughRelay(std::chrono::microseconds(0));
  samples.spinning = throughRelay(std::chrono::microseconds(500));
  return samples;
}

void Print(const char* title, int count, const Samples& samples) {
  std::printf("%s, %d samples each\n", title, count);
  Report("direct", samples.direct);
  Report("relay", samples.relayed);
  Report("relay, spin 500us", samples.spinning);
  std::printf("  ratio relay/direct (median): %.2f blocking, %.2f spinning (target <= 1.5)\n",
              bench::Percentile(samples.relayed, 0.5) / bench::Percentile(samples.direct, 0.5),
              bench::Percentile(samples.spinning, 0.5) / bench::Percentile(samples.direct, 0.5));
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 2000;
  const int framedCount = argc > 2 ? std::atoi(argv[2]) : 300;
  Print("round trip of a 100-byte reliable message on loopback, both ends polling flat out", count,
        Measure(count, false));
  std::printf("  (a relayed round trip crosses the loopback four times where a direct one crosses it twice)\n");
  Print("the same with both ends polling once per 60 Hz frame, as the game does", framedCount,
        Measure(framedCount, true));
  return 0;
}
