// What idle peers cost the relay: for each count of idle peers (connected through the address check,
// sending nothing but keep-alives, at the game's interval), the relay thread's CPU with no other traffic, and then
// forwarded packets per relay CPU-second with a steady load of four pairs beside them. Run by hand;
// not a test.
//   bench_relay_idle [--peers 0,10,1000,4000] [--seconds 5]

#include <enet/enet.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "RelayBenchSupport.hpp"
#include "netcode/transport/EnetPeer.hpp"
#include "netcode/transport/RelayConnector.hpp"

namespace {

using Clock = std::chrono::steady_clock;

struct IdlePeer {
  ENetHost* host = nullptr;
  std::unique_ptr<netcode::RelayConnector> connector;
  ENetPeer* peer = nullptr;
  bool connected = false;
};

// Connects count idle peers, each with a socket of its own, then keeps them serviced (so they answer
// and send keep-alives as a game at rest does) until stop is set.
class IdlePeers {
 public:
  IdlePeers(std::uint16_t relayPort, int count) {
    ENetAddress relay{};
    enet_address_set_host(&relay, "127.0.0.1");
    relay.port = relayPort;
    for (int i = 0; i < count; ++i) {
      IdlePeer idle;
      idle.host = enet_host_create(nullptr, 1, 5, 0, 0);
      if (idle.host == nullptr) break;
      idle.connector = std::make_unique<netcode::RelayConnector>(netcode::SteadyClock::Instance());
      idle.connector->Begin(idle.host, relay, 5);
      peers_.push_back(std::move(idle));
    }
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (Connected() < peers_.size() && Clock::now() < deadline) {
      Service();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    thread_ = std::thread([this] {
      while (!stop_) {
        Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
  }
  ~IdlePeers() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    for (IdlePeer& idle : peers_) enet_host_destroy(idle.host);
  }
  std::size_t Connected() const {
    std::size_t connected = 0;
    for (const IdlePeer& idle : peers_) connected += idle.connected;
    return connected;
  }

 private:
  void Service() {
    for (IdlePeer& idle : peers_) {
      if (!idle.peer) {
        idle.peer = idle.connector->Pump();
        // Keep-alives as the game's connections send them.
        if (idle.peer) netcode::SetPeerKeepAlive(idle.peer, netcode::kRelayKeepAliveInterval);
      }
      if (!idle.peer) continue;
      if (!idle.connected) idle.connector->Pump();
      ENetEvent event;
      while (enet_host_service(idle.host, &event, 0) > 0) {
        if (event.type == ENET_EVENT_TYPE_CONNECT) idle.connected = true;
        if (event.type == ENET_EVENT_TYPE_DISCONNECT) idle.connected = false;
        if (event.type == ENET_EVENT_TYPE_RECEIVE) enet_packet_destroy(event.packet);
      }
    }
  }

  std::vector<IdlePeer> peers_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

relay::RelayServerSettings ManyPeers() {
  relay::RelayServerSettings settings = bench::UnlimitedRelay();
  settings.maxPeersPerAddress = settings.maxPeers;
  settings.gate.maxHalfOpenPerAddress = settings.gate.maxHalfOpen;
  return settings;
}

void Measure(int idleCount, double seconds) {
  bench::BenchRelay relay(ManyPeers());
  const IdlePeers idle(relay.Port(), idleCount);
  std::this_thread::sleep_for(std::chrono::seconds(1));  // past the connects
  double cpu0 = relay.CpuSeconds();
  auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double idleWall = std::chrono::duration<double>(Clock::now() - start).count();
  const double idleCpu = relay.CpuSeconds() - cpu0;

  std::vector<bench::RelayPair> links;
  for (int i = 0; i < 4; ++i) links.push_back(bench::ConnectPair(relay.Address()));
  std::atomic<bool> running{true};
  const std::vector<std::uint8_t> payload(100, 0x42);
  std::thread sender([&] {
    // 4 pairs, 500 packets a second each way from each client: a steady load far below the relay's limit.
    while (running) {
      for (auto& link : links) {
        for (int k = 0; k < 5; ++k) link.client->Send(netcode::kServerPeerId, 1, payload, netcode::Delivery::Unreliable);
        while (link.client->Poll()) {}
        while (link.host->Poll()) {}
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  const std::uint64_t forwarded0 = relay.Forwarded();
  cpu0 = relay.CpuSeconds();
  start = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = relay.CpuSeconds() - cpu0;
  const auto forwarded = static_cast<double>(relay.Forwarded() - forwarded0);
  running = false;
  sender.join();
  std::printf("%5zu idle peers: idle relay CPU %6.2f%% of a core; with 4 forwarding pairs %7.0f packets/s at %5.1f%% CPU"
              " = %8.0f packets per CPU-second\n",
              idle.Connected(), 100.0 * idleCpu / idleWall, forwarded / wall, 100.0 * cpu / wall,
              cpu > 0 ? forwarded / cpu : 0.0);
  relay.Stop();
}

}  // namespace

int main(int argc, char** argv) {
  std::string counts = "0,10,1000,4000";
  double seconds = 5;
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--peers") == 0) counts = argv[i + 1];
    if (std::strcmp(argv[i], "--seconds") == 0) seconds = std::atof(argv[i + 1]);
  }
  if (enet_initialize() != 0) return 1;
  std::stringstream list(counts);
  std::string count;
  while (std::getline(list, count, ',')) Measure(std::atoi(count.c_str()), seconds);
  enet_deinitialize();
  return 0;
}
