// Soak of the relay program: N allocations, each a host and a client exchanging R reliable messages a
// second each way for S seconds through one swishvale-relay process on loopback. Players come from many
// loopback source addresses (127.1.x.y), ten per address, as players would from many phones, so the
// relay's per-address limits stay as shipped. Each player has its own socket and passes the relay's
// address check before ENet connects, as the game's client does. Prints messages lost and out of order, delivery latency,
// and the relay's CPU and memory. Run by hand; not a test.
//   relay_soak [--allocations 1000] [--seconds 30] [--rate 30] [--threads 4] [--relay HOST:PORT --relay-pid PID]

#include <enet/enet.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "netcode/codec/RelayMessages.hpp"
#include "netcode/transport/RelayConnector.hpp"

using namespace netcode;
using SteadyTime = std::chrono::steady_clock;

namespace {

constexpr int kPlayersPerAddress = 10;
constexpr std::size_t kPayloadBytes = 32;

struct Options {
  int allocations = 1000;
  double seconds = 30;
  double rate = 30;
  int threads = 4;
  std::string relayHost = "127.0.0.1";
  int relayPort = 0;
  int relayPid = 0;
};

enum class Step { Connecting, SigningIn, Creating, GettingCode, WaitingForCode, Joining, Binding, WaitingForPeer, Ready, Failed };

struct Player {
  ENetHost* host = nullptr;
  std::unique_ptr<RelayConnector> connector;
  ENetPeer* peer = nullptr;  // once the relay has seen the player's address receive
  bool isHost = false;
  Step step = Step::Connecting;
  std::string token, allocationId;
  std::vector<std::uint8_t> connectionData;
  std::uint32_t peerOnHost = 0;  // the client's id, known to the host through PeerJoined
  Player* partner = nullptr;
  std::string* code = nullptr;   // shared by the pair
  std::uint32_t nextSeq = 0, expectedSeq = 0;
  std::uint64_t sent = 0, received = 0, outOfOrder = 0;
  SteadyTime::time_point nextSend{};
};

struct Group {
  std::vector<Player> players;
  std::vector<std::string> codes;
};

std::atomic<bool> sending{false};
std::atomic<bool> running{true};
// Totals the workers keep as they go, so the drain can watch them.
std::atomic<std::uint64_t> totalSent{0}, totalReceived{0};
std::mutex latencyMutex;
std::vector<double> latencies;

void SendBytes(ENetPeer* peer, std::uint8_t channel, const std::vector<std::uint8_t>& bytes) {
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE);
  if (enet_peer_send(peer, channel, packet) != 0) enet_packet_destroy(packet);
}

void Request(Player& p, RelayRequest r) { SendBytes(p.peer, 0, EncodeRelayMessage(r)); }

void Advance(Player& p) {
  switch (p.step) {
    case Step::SigningIn: Request(p, {1, RelayRequestType::SignIn}); break;
    case Step::Creating: Request(p, {2, RelayRequestType::CreateAllocation, p.token, 1, "", "", ""}); break;
    case Step::GettingCode: Request(p, {3, RelayRequestType::GetJoinCode, p.token, 0, "", p.allocationId, ""}); break;
    case Step::Joining: Request(p, {4, RelayRequestType::JoinAllocation, p.token, 0, "", "", *p.code}); break;
    case Step::Binding: SendBytes(p.peer, 0, EncodeRelayMessage(RelayBind{p.token, p.allocationId, p.connectionData})); break;
    default: break;
  }
}

void OnControl(Player& p, std::span<const std::uint8_t> bytes) {
  auto decoded = DecodeRelayMessage(bytes);
  if (!decoded) return;
  if (auto* r = std::get_if<RelayResponse>(&decoded.Value())) {
    if (r->status != RelayStatus::Ok) {
      std::fprintf(stderr, "request %d refused: %s\n", static_cast<int>(r->type), std::string(ToString(r->status)).c_str());
      p.step = Step::Failed;
      return;
    }
    switch (r->type) {
      case RelayRequestType::SignIn:
        p.token = r->token;
        p.step = p.isHost ? Step::Creating : Step::WaitingForCode;
        break;
      case RelayRequestType::CreateAllocation:
        p.allocationId = r->allocationId;
        p.connectionData = r->connectionData;
        p.step = Step::GettingCode;
        break;
      case RelayRequestType::GetJoinCode:
        *p.code = r->joinCode;
        p.step = Step::Binding;
        break;
      case RelayRequestType::JoinAllocation:
        p.allocationId = r->allocationId;
        p.connectionData = r->connectionData;
        p.step = Step::Binding;
        break;
    }
    Advance(p);
  } else if (auto* b = std::get_if<RelayBindResult>(&decoded.Value())) {
    if (b->status != RelayStatus::Ok) {
      p.step = Step::Failed;
      return;
    }
    p.step = p.isHost ? Step::WaitingForPeer : Step::Ready;
  } else if (auto* j = std::get_if<RelayPeerJoined>(&decoded.Value())) {
    p.peerOnHost = j->peer;
    p.step = Step::Ready;
  }
}

void OnData(Player& p, std::span<const std::uint8_t> bytes) {
  auto view = ReadRelayData(bytes);
  if (!view || view.Value().payload.size() < 12) return;
  ByteReader r(view.Value().payload);
  const std::uint32_t seq = r.ReadU32();
  const std::uint64_t sentAt = r.ReadU64();
  if (seq != p.expectedSeq) ++p.outOfOrder;
  p.expectedSeq = seq + 1;
  ++p.received;
  totalReceived.fetch_add(1, std::memory_order_relaxed);
  if ((seq & 63) == 0) {
    const auto now = static_cast<std::uint64_t>(SteadyTime::now().time_since_epoch().count());
    std::lock_guard lock(latencyMutex);
    latencies.push_back(static_cast<double>(now - sentAt) / 1000.0);
  }
}

void Service(Player& player) {
  ENetPeer* const peer = player.connector->Pump();
  if (!player.peer && peer) {
    player.peer = peer;
    peer->data = &player;
  }
  ENetEvent event;
  // Until the relay has answered the address check, the connector reads the socket, not ENet.
  while (player.peer && enet_host_service(player.host, &event, 0) > 0) {
    Player* p = static_cast<Player*>(event.peer->data);
    if (event.type == ENET_EVENT_TYPE_CONNECT) {
      p->step = Step::SigningIn;
      Advance(*p);
    } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
      const std::span<const std::uint8_t> bytes(event.packet->data, event.packet->dataLength);
      if (event.channelID == 0) OnControl(*p, bytes); else OnData(*p, bytes);
      enet_packet_destroy(event.packet);
    } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
      p->step = Step::Failed;
    }
  }
}

void Work(std::vector<Group*> groups, double rate) {
  const auto interval = std::chrono::duration_cast<SteadyTime::duration>(std::chrono::duration<double>(1.0 / rate));
  while (running.load(std::memory_order_relaxed)) {
    const auto now = SteadyTime::now();
    for (Group* g : groups) {
      for (Player& p : g->players) Service(p);
      for (Player& p : g->players) {
        if (p.step == Step::WaitingForCode && !p.code->empty()) {
          p.step = Step::Joining;
          Advance(p);
        }
        if (!sending.load(std::memory_order_relaxed) || p.step != Step::Ready) continue;
        if (p.nextSend == SteadyTime::time_point{}) p.nextSend = now + interval * (std::rand() % 100) / 100;
        while (p.nextSend <= now) {
          p.nextSend += interval;
          ByteWriter w;
          w.WriteU32(p.nextSeq++);
          w.WriteU64(static_cast<std::uint64_t>(SteadyTime::now().time_since_epoch().count()));
          std::vector<std::uint8_t> payload = w.Take();
          payload.resize(kPayloadBytes, 0);
          ByteWriter message;
          WriteRelayData(message, p.isHost ? p.peerOnHost : 0, payload);
          SendBytes(p.peer, 1, message.Bytes());
          ++p.sent;
          totalSent.fetch_add(1, std::memory_order_relaxed);
        }
      }
      for (Player& p : g->players) {
        if (p.peer) enet_host_flush(p.host);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

pid_t SpawnRelay(int& port, std::string& dataDir) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  char dirTemplate[] = "/tmp/swishvale-soak-XXXXXX";
  dataDir = mkdtemp(dirTemplate);
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(fds[1], STDOUT_FILENO);
    close(fds[0]);
    execl(SWISHVALE_RELAY_PATH, SWISHVALE_RELAY_PATH, "--port", "0", "--foreground", "--data-dir", dataDir.c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string output;
  char buffer[256];
  const std::regex listening(R"(listening on 127\.0\.0\.1:(\d+))");
  std::smatch match;
  while (!std::regex_search(output, match, listening)) {
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) return -1;
    output.append(buffer, static_cast<std::size_t>(n));
  }
  port = std::stoi(match[1]);
  // The relay logs once a minute at most; the pipe holds far more than this run produces.
  return pid;
}

double CpuSeconds(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto close = content.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(content.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string StatusField(int pid, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(name + ":", 0) == 0) {
      const auto value = line.find_first_not_of(" \t", name.size() + 1);
      return line.substr(value);
    }
  }
  return "?";
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string arg = argv[i], value = argv[i + 1];
    if (arg == "--allocations") o.allocations = std::stoi(value);
    else if (arg == "--seconds") o.seconds = std::stod(value);
    else if (arg == "--rate") o.rate = std::stod(value);
    else if (arg == "--threads") o.threads = std::stoi(value);
    else if (arg == "--relay-pid") o.relayPid = std::stoi(value);
    else if (arg == "--relay") {
      o.relayHost = value.substr(0, value.rfind(':'));
      o.relayPort = std::stoi(value.substr(value.rfind(':') + 1));
    }
  }
  std::string dataDir;
  pid_t spawned = -1;
  if (o.relayPort == 0) {
    spawned = SpawnRelay(o.relayPort, dataDir);
    if (spawned <= 0) {
      std::fprintf(stderr, "cannot start %s\n", SWISHVALE_RELAY_PATH);
      return 1;
    }
    o.relayPid = spawned;
  }
  enet_initialize();
  ENetAddress relayAddress{};
  enet_address_set_host(&relayAddress, o.relayHost.c_str());
  relayAddress.port = static_cast<enet_uint16>(o.relayPort);

  const int players = 2 * o.allocations;
  const int groupCount = (players + kPlayersPerAddress - 1) / kPlayersPerAddress;
  std::vector<Group> groups(static_cast<std::size_t>(groupCount));
  for (int g = 0; g < groupCount; ++g) {
    Group& group = groups[static_cast<std::size_t>(g)];
    const int count = std::min(kPlayersPerAddress, players - g * kPlayersPerAddress);
    ENetAddress source{};
    const std::string ip = "127.1." + std::to_string(g / 250) + "." + std::to_string(g % 250 + 1);
    enet_address_set_host_ip(&source, ip.c_str());
    source.port = 0;
    group.players.resize(static_cast<std::size_t>(count));
    group.codes.resize(static_cast<std::size_t>(count / 2));
    for (int i = 0; i < count; ++i) {
      Player& p = group.players[static_cast<std::size_t>(i)];
      p.isHost = i % 2 == 0;
      p.partner = &group.players[static_cast<std::size_t>(i ^ 1)];
      p.code = &group.codes[static_cast<std::size_t>(i / 2)];
      p.host = enet_host_create(&source, 1, 5, 0, 0);
      if (!p.host) {
        std::fprintf(stderr, "cannot bind %s\n", ip.c_str());
        return 1;
      }
      p.connector = std::make_unique<RelayConnector>(SteadyClock::Instance());
    }
  }
  const auto setupStart = SteadyTime::now();
  // Connect gradually, a group at a time, as players arrive.
  std::vector<std::vector<Group*>> perThread(static_cast<std::size_t>(o.threads));
  for (int g = 0; g < groupCount; ++g) perThread[static_cast<std::size_t>(g % o.threads)].push_back(&groups[static_cast<std::size_t>(g)]);
  for (Group& group : groups) {
    for (Player& p : group.players) p.connector->Begin(p.host, relayAddress, 5);
  }
  std::vector<std::thread> threads;
  for (auto& list : perThread) threads.emplace_back(Work, list, o.rate);

  auto countReady = [&] {
    int ready = 0, failed = 0;
    for (Group& g : groups) {
      for (Player& p : g.players) {
        ready += p.step == Step::Ready;
        failed += p.step == Step::Failed;
      }
    }
    return std::make_pair(ready, failed);
  };
  std::pair<int, int> state;
  while ((state = countReady()).first + state.second < players && SteadyTime::now() - setupStart < std::chrono::seconds(60)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  const double setupSeconds = std::chrono::duration<double>(SteadyTime::now() - setupStart).count();
  std::printf("setup: %d of %d players bound (%d failed) in %.1f s\n", state.first, players, state.second, setupSeconds);

  const double cpuStart = CpuSeconds(o.relayPid);
  const auto exchangeStart = SteadyTime::now();
  sending = true;
  std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
  sending = false;
  const double exchangeSeconds = std::chrono::duration<double>(SteadyTime::now() - exchangeStart).count();
  const double cpu = CpuSeconds(o.relayPid) - cpuStart;
  const std::string rss = StatusField(o.relayPid, "VmRSS"), peak = StatusField(o.relayPid, "VmHWM");
  // Reliable messages still on their way are late, not lost: wait while they keep arriving.
  const auto drainStart = SteadyTime::now();
  auto lastProgress = drainStart;
  std::uint64_t seen = totalReceived.load();
  while (totalReceived.load() < totalSent.load() && SteadyTime::now() - lastProgress < std::chrono::seconds(5)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (totalReceived.load() != seen) {
      seen = totalReceived.load();
      lastProgress = SteadyTime::now();
    }
  }
  const double drainSeconds = std::chrono::duration<double>(SteadyTime::now() - drainStart).count();
  running = false;
  for (auto& t : threads) t.join();
  const int disconnected = state.first - countReady().first;

  std::uint64_t sent = 0, received = 0, outOfOrder = 0;
  for (Group& g : groups) {
    for (Player& p : g.players) {
      sent += p.sent;
      received += p.partner->received;
      outOfOrder += p.outOfOrder;
    }
  }
  std::printf("exchange: %d allocations x 2 peers x %.0f msg/s for %.1f s (%zu-byte reliable payloads)\n",
              o.allocations, o.rate, exchangeSeconds, kPayloadBytes);
  std::printf("  sent %llu, received %llu, lost %lld, out of order %llu (the last arrived %.1f s after sending stopped)\n",
              static_cast<unsigned long long>(sent), static_cast<unsigned long long>(received),
              static_cast<long long>(sent) - static_cast<long long>(received), static_cast<unsigned long long>(outOfOrder),
              drainSeconds);
  std::printf("  players disconnected during the exchange: %d (their messages in flight are among the lost)\n", disconnected);
  std::sort(latencies.begin(), latencies.end());
  if (!latencies.empty()) {
    std::printf("  delivery latency: median %.2f ms, p99 %.2f ms, max %.2f ms (1 in 64 sampled)\n",
                latencies[latencies.size() / 2] / 1000, latencies[latencies.size() * 99 / 100] / 1000,
                latencies.back() / 1000);
  }
  std::printf("relay (pid %d): CPU %.0f%% of one core over the exchange, RSS %s, peak %s\n", o.relayPid,
              100.0 * cpu / exchangeSeconds, rss.c_str(), peak.c_str());

  for (Group& g : groups) {
    for (Player& p : g.players) {
      if (p.peer) enet_peer_disconnect_now(p.peer, 0);
      enet_host_destroy(p.host);
    }
  }
  if (spawned > 0) {
    kill(spawned, SIGTERM);
    waitpid(spawned, nullptr, 0);
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  }
  return 0;
}
