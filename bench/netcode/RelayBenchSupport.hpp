#pragma once
// Shared by the relay benchmarks: an in-process relay on its own thread (with its thread's CPU time),
// and host/client relay transports joined to one allocation through the online services client.

#include <atomic>
#include <memory>
#include <thread>

#include "netcode/transport/RelayTransport.hpp"
#include "relay/RelayServer.hpp"

namespace bench {

class BenchRelay {
 public:
  explicit BenchRelay(relay::RelayServerSettings settings);
  ~BenchRelay();
  std::uint16_t Port() const { return port_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  // CPU seconds the relay's thread has used so far.
  double CpuSeconds() const { return cpuNanos_.load() / 1e9; }
  std::uint64_t Forwarded() const { return forwarded_.load(); }
  void Stop();

 private:
  relay::RelayServer server_;
  std::uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<std::int64_t> cpuNanos_{0};
  std::atomic<std::uint64_t> forwarded_{0};
  std::thread thread_;
};

// Limits wide enough for a benchmark's floods.
relay::RelayServerSettings UnlimitedRelay();

struct RelayPair {
  std::unique_ptr<netcode::RelayTransport> host;
  std::unique_ptr<netcode::RelayTransport> client;
  netcode::PeerId clientOnHost = 0;
};

// Signs two players in, makes an allocation, joins it and connects both transports; throws on failure.
RelayPair ConnectPair(const std::string& relayAddress);

double Percentile(std::vector<double> values, double fraction);

}  // namespace bench
