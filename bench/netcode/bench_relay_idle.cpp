// What idle peers cost the relay. An idle peer is a connection in no running match, as a game in the lobby
// holds one to the relay and a host waiting for its friend another: connected through the address check,
// sending nothing but ENet's keep-alives at the beat the game's own connections use. For each count of
// them, the relay thread's CPU with no other traffic (and as a multiple of the same relay with none), and
// then forwarded packets per relay CPU-second with a steady load of four pairs beside them.
//
// Each count is measured at two beats in one run: the match beat (twice a second, which every connection
// kept before idle ones slowed down, and which a match's peers keep) and the idle beat the lobby and a
// waiting host keep now. Run by hand; not a test.

#include <enet/enet.h>

#include <algorithm>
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

constexpr const char* kUsage =
    "usage: bench_relay_idle [--peers 10,1000,4000] [--beats match,idle] [--seconds 12]\n"
    "  --peers    counts of idle peers to measure (a relay with none is always measured first)\n"
    "  --beats    keep-alive beats of the idle peers: match (0.5 s) and/or idle (10 s)\n"
    "  --seconds  length of each measuring window (at least one idle beat is fairest)\n";

// New peers are let in this many at a time, as players arrive over a while rather than in one instant;
// all at once would overrun the relay's cap on half-open connections (its answer to a handshake flood).
constexpr int kConnectBatch = 200;

struct IdlePeer {
  ENetHost* host = nullptr;
  std::unique_ptr<netcode::RelayConnector> connector;
  ENetPeer* peer = nullptr;
  bool connected = false;
};

// Connects count idle peers, each with a socket of its own, then keeps them serviced (so they answer
// and send keep-alives as a game at rest does, about once a frame) until it goes.
class IdlePeers {
 public:
  IdlePeers(std::uint16_t relayPort, int count, netcode::Duration beat) : beat_(beat) {
    enet_address_set_host(&relay_, "127.0.0.1");
    relay_.port = relayPort;
    const auto deadline = Clock::now() + std::chrono::seconds(120);
    while (static_cast<int>(peers_.size()) < count && Clock::now() < deadline) {
      const int batch = std::min(kConnectBatch, count - static_cast<int>(peers_.size()));
      for (int i = 0; i < batch; ++i) peers_.push_back(Begin());
      while (Connected() < peers_.size() && Clock::now() < deadline) {
        Service();
        RetryFailed();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    thread_ = std::thread([this] {
      while (!stop_) {
        Service();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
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
  IdlePeer Begin() {
    IdlePeer idle;
    idle.host = enet_host_create(nullptr, 1, 5, 0, 0);
    if (idle.host == nullptr) {
      std::fprintf(stderr, "cannot create a socket (raise ulimit -n)\n");
      std::exit(1);
    }
    idle.connector = std::make_unique<netcode::RelayConnector>(netcode::SteadyClock::Instance());
    idle.connector->Begin(idle.host, relay_, 5);
    return idle;
  }

  // A connect the relay turned away (its half-open entry gave way to newer ones) starts again.
  void RetryFailed() {
    for (IdlePeer& idle : peers_) {
      if (idle.connected || !idle.peer || idle.peer->state != ENET_PEER_STATE_DISCONNECTED) continue;
      enet_host_destroy(idle.host);
      idle = Begin();
    }
  }

  void Service() {
    for (IdlePeer& idle : peers_) {
      if (!idle.peer) {
        idle.peer = idle.connector->Pump();
        if (idle.peer) netcode::SetPeerKeepAlive(idle.peer, beat_);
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

  netcode::Duration beat_;
  ENetAddress relay_{};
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

struct Figures {
  std::size_t connected = 0;
  double idleCpu = 0;  // fraction of a core
  double forwardedPerSecond = 0;
  double loadedCpu = 0;
  double packetsPerCpuSecond = 0;
};

double CpuOver(const bench::BenchRelay& relay, double seconds) {
  const double cpu0 = relay.CpuSeconds();
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  return (relay.CpuSeconds() - cpu0) / wall;
}

Figures Measure(int idleCount, netcode::Duration beat, double seconds) {
  Figures figures;
  bench::BenchRelay relay(ManyPeers());
  const IdlePeers idle(relay.Port(), idleCount, beat);
  std::this_thread::sleep_for(std::chrono::seconds(1));  // past the connects
  figures.idleCpu = CpuOver(relay, seconds);
  figures.connected = idle.Connected();  // still there at the end of the window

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
  const double cpu0 = relay.CpuSeconds();
  const auto start = Clock::now();
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  const double wall = std::chrono::duration<double>(Clock::now() - start).count();
  const double cpu = relay.CpuSeconds() - cpu0;
  const auto forwarded = static_cast<double>(relay.Forwarded() - forwarded0);
  running = false;
  sender.join();
  figures.forwardedPerSecond = forwarded / wall;
  figures.loadedCpu = cpu / wall;
  figures.packetsPerCpuSecond = cpu > 0 ? forwarded / cpu : 0.0;
  relay.Stop();
  return figures;
}

void Print(const char* beatName, const Figures& f, double baselineCpu) {
  std::printf("%5zu idle peers, %-5s beat: idle relay CPU %6.2f%% of a core (%5.1fx none); with 4 forwarding pairs"
              " %6.0f packets/s at %5.2f%% CPU = %8.0f packets per CPU-second\n",
              f.connected, beatName, 100.0 * f.idleCpu, baselineCpu > 0 ? f.idleCpu / baselineCpu : 0.0,
              f.forwardedPerSecond, 100.0 * f.loadedCpu, f.packetsPerCpuSecond);
}

std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> items;
  std::stringstream stream(list);
  std::string item;
  while (std::getline(stream, item, ',')) items.push_back(item);
  return items;
}

}  // namespace

int main(int argc, char** argv) {
  std::string counts = "10,1000,4000";
  std::string beats = "match,idle";
  double seconds = 12;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--peers") == 0 && hasValue) {
      counts = argv[++i];
    } else if (std::strcmp(argv[i], "--beats") == 0 && hasValue) {
      beats = argv[++i];
    } else if (std::strcmp(argv[i], "--seconds") == 0 && hasValue) {
      seconds = std::atof(argv[++i]);
    } else {
      std::fputs(kUsage, std::strcmp(argv[i], "--help") == 0 ? stdout : stderr);
      return std::strcmp(argv[i], "--help") == 0 ? 0 : 2;
    }
  }
  if (enet_initialize() != 0) return 1;
  const Figures none = Measure(0, netcode::kRelayKeepAliveInterval, seconds);
  Print("no", none, none.idleCpu);
  for (const std::string& count : Split(counts)) {
    for (const std::string& beat : Split(beats)) {
      const bool idleBeat = beat == "idle";
      if (!idleBeat && beat != "match") {
        std::fputs(kUsage, stderr);
        return 2;
      }
      const Figures figures = Measure(std::atoi(count.c_str()), idleBeat ? netcode::kRelayIdleKeepAliveInterval
                                                                         : netcode::kRelayKeepAliveInterval,
                                      seconds);
      Print(beat.c_str(), figures, none.idleCpu);
    }
  }
  enet_deinitialize();
  return 0;
}
