// Round trip of a 100-byte reliable message on loopback: direct ENet (EnetTransport) against the same
// through the relay (RelayTransport, two more hops). The echoing side and the relay each run on their
// own thread. Prints median, mean and 99th percentile and the ratio relay/direct (target <= 1.5).
//   bench_relay_rtt [round trips=2000]

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "bench/netcode/RelayBenchSupport.hpp"
#include "netcode/transport/EnetTransport.hpp"

using namespace swish;
using Clock = std::chrono::steady_clock;

namespace {

// Echoes every message back on a thread of its own until stopped.
std::thread Echo(netcode::Transport& server, std::atomic<bool>& running) {
  return std::thread([&] {
    while (running.load(std::memory_order_relaxed)) {
      while (auto e = server.Poll()) {
        if (e->type == netcode::TransportEventType::Data) {
          server.Send(e->peer, e->channel, e->payload, netcode::Delivery::Reliable);
        }
      }
    }
  });
}

std::vector<double> PingPong(netcode::Transport& client, netcode::PeerId server, int count) {
  std::vector<double> micros;
  const std::vector<std::uint8_t> payload(100, 0x11);
  for (int i = 0; i < count + 100; ++i) {
    const auto start = Clock::now();
    client.Send(server, 0, payload, netcode::Delivery::Reliable);
    bool back = false;
    while (!back) {
      while (auto e = client.Poll()) back |= e->type == netcode::TransportEventType::Data;
    }
    if (i >= 100) micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
  }
  return micros;
}

void Report(const char* name, const std::vector<double>& micros) {
  double sum = 0;
  for (double m : micros) sum += m;
  std::printf("  %-18s median %7.1f us   mean %7.1f us   p99 %7.1f us\n", name, bench::Percentile(micros, 0.5),
              sum / static_cast<double>(micros.size()), bench::Percentile(micros, 0.99));
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 2000;

  netcode::EnetTransportSettings serverSettings;
  serverSettings.port = 0;
  netcode::EnetTransport server(serverSettings);
  if (!server.StartServer()) return 1;
  netcode::EnetTransportSettings clientSettings;
  clientSettings.port = server.BoundPort();
  netcode::EnetTransport client(clientSettings);
  client.StartClient();
  while (client.State() != netcode::TransportState::Running) {
    server.Poll();
    client.Poll();
  }
  std::atomic<bool> running{true};
  std::thread echo = Echo(server, running);
  const auto direct = PingPong(client, netcode::kServerPeerId, count);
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
    std::thread relayEcho = Echo(*pair.host, running);
    auto samples = PingPong(*pair.client, netcode::kServerPeerId, count);
    running = false;
    relayEcho.join();
    return samples;
  };
  const auto relayed = throughRelay(std::chrono::microseconds(0));
  const auto spinning = throughRelay(std::chrono::microseconds(std::getenv("SPIN") ? std::atoi(std::getenv("SPIN")) : 500));

  std::printf("round trip of a 100-byte reliable message on loopback, %d samples each\n", count);
  Report("direct", direct);
  Report("relay", relayed);
  Report("relay, spin 500us", spinning);
  std::printf("  ratio relay/direct (median): %.2f blocking, %.2f spinning (target <= 1.5; a relayed round trip\n"
              "  crosses the loopback four times where a direct one crosses it twice)\n",
              bench::Percentile(relayed, 0.5) / bench::Percentile(direct, 0.5),
              bench::Percentile(spinning, 0.5) / bench::Percentile(direct, 0.5));
  return 0;
}
