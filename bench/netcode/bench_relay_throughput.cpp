// Relay forwarding throughput: unreliable 100-byte payloads from several clients to their hosts through
// one in-process relay, whose single thread does all the forwarding. Prints packets per second of wall
// time and per second of the relay thread's CPU. Target: at least 100,000 packets/s on one core.
//   bench_relay_throughput [pairs=8] [seconds=5]

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "RelayBenchSupport.hpp"


int main(int argc, char** argv) {
  const int pairs = argc > 1 ? std::atoi(argv[1]) : 8;
  const double seconds = argc > 2 ? std::atof(argv[2]) : 5.0;
  bench::BenchRelay relay(bench::UnlimitedRelay());
  std::vector<bench::RelayPair> links;
  for (int i = 0; i < pairs; ++i) links.push_back(bench::ConnectPair(relay.Address()));

  std::atomic<bool> running{true};
  std::atomic<std::uint64_t> sent{0}, received{0};
  const std::vector<std::uint8_t> payload(100, 0x42);
  constexpr int kSenderThreads = 2;
  std::vector<std::thread> threads;
  for (int t = 0; t < kSenderThreads; ++t) {
    threads.emplace_back([&, t] {
      std::uint64_t mine = 0;
      while (running.load(std::memory_order_relaxed)) {
        for (int i = t; i < pairs; i += kSenderThreads) {
          for (int k = 0; k < 32; ++k) mine += links[i].client->Send(netcode::kServerPeerId, 1, payload, netcode::Delivery::Unreliable);
          while (links[i].client->Poll()) {}
        }
        // Pace the senders a little below what the relay can take, so the socket buffers do not
        // simply overflow and the figure is the relay's, not the kernel's drop rate.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
      sent.fetch_add(mine);
    });
    threads.emplace_back([&, t] {
      std::uint64_t mine = 0;
      while (running.load(std::memory_order_relaxed)) {
        for (int i = t; i < pairs; i += kSenderThreads) {
          while (auto e = links[i].host->Poll()) mine += e->type == netcode::TransportEventType::Data;
        }
      }
      received.fetch_add(mine);
    });
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // warm up
  const std::uint64_t forwarded0 = relay.Forwarded();
  const double cpu0 = relay.CpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::uint64_t forwarded = relay.Forwarded() - forwarded0;
  const double cpu = relay.CpuSeconds() - cpu0;
  running = false;
  for (auto& thread : threads) thread.join();
  relay.Stop();

  std::printf("relay forwarding, %d client->host pairs, 100-byte unreliable payloads, %.1f s\n", pairs, wall);
  std::printf("  forwarded           %llu packets\n", static_cast<unsigned long long>(forwarded));
  std::printf("  throughput (wall)   %.0f packets/s\n", static_cast<double>(forwarded) / wall);
  std::printf("  relay thread CPU    %.0f%% of one core\n", 100.0 * cpu / wall);
  std::printf("  per relay CPU-second %.0f packets/s  (target >= 100000 on one core)\n",
              cpu > 0 ? static_cast<double>(forwarded) / cpu : 0.0);
  std::printf("  whole run: sent %llu, delivered to hosts %llu (unreliable: the rest was dropped by socket buffers)\n",
              static_cast<unsigned long long>(sent.load()), static_cast<unsigned long long>(received.load()));
  return 0;
}
