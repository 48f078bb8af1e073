// Soak of the relay program: N allocations, each a host and a client exchanging R reliable messages a
// second each way for S seconds through one swishvale-relay process on loopback. Players come from many
// loopback source addresses (127.1.x.y), ten per address, as players would from many phones, so the
// relay's per-address limits stay as shipped. Each player has its own socket and passes the relay's
// address check before ENet connects, as the game's client does. Prints messages lost and out of order, delivery latency,
// the relay's CPU and memory, the load generator's CPU, the connections the relay closed and, from the
// stats line the relay logs every minute, what it forwarded and dropped. Run by hand; not a test.
// With --trace, each allocation replays a recorded match instead (match_soak --trace): host to friend
// and friend to host with the recorded sizes, channels and deliveries at the recorded pace, from a
// random offset into the trace, looping.
//   relay_soak [--allocations 1000] [--seconds 30] [--rate 30 | --trace FILE] [--threads 4] [--relay HOST:PORT --relay-pid PID]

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

#include "RelayProgram.hpp"
#include "netcode/codec/RelayMessages.hpp"
#include "netcode/transport/RelayConnector.hpp"
#include "netcode/transport/RelayTransport.hpp"

using namespace netcode;
using SteadyTime = std::chrono::steady_clock;

namespace {

// Has to stay even: a host and its client sit at neighbouring indexes of one group, so an odd
// number would split a pair between two groups.
constexpr int kPlayersPerAddress = 10;
constexpr std::size_t kPayloadBytes = 32;
// Every payload starts with its delivery, its sequence number on its stream and when it was sent.
constexpr std::size_t kHeaderBytes = 1 + 4 + 8;
// A stream's index is twice its data channel plus one if reliable, so reliable messages on data
// channel 1 count on stream 3.
constexpr int kStreams = 2 * kRelayMaxDataChannels;  // a stream a data channel and delivery

struct Options {
  int allocations = 1000;
  double seconds = 30;
  double rate = 30;
  std::string trace;
  int threads = 4;
  std::string relayHost = "127.0.0.1";
  // Zero makes main start a relay of its own and fill in the port that relay prints.
  int relayPort = 0;
  // For a relay given with --relay this has to come from --relay-pid; left at zero, the CPU reads
  // as 0 and the memory fields as "?".
  int relayPid = 0;
};

// One message of a sender's part of the trace, at its time into the trace.
struct ScriptedMessage {
  SteadyTime::duration at{};
  std::uint8_t channel = 0;
  bool reliable = true;
  // Size of the whole payload with its header, so anything below kHeaderBytes goes out at
  // kHeaderBytes.
  std::size_t bytes = 0;
};

// What host and friend send over one lap, which then starts again.
struct Script {
  // Both lists are in time order, because SendDue searches them by time and then walks them
  // forward.
  std::vector<ScriptedMessage> host, friendly;
  // Must be at least one clock tick: the start offsets are drawn from 0 to length - 1, and a lap
  // of no length would keep SendDue looping forever.
  SteadyTime::duration length{};
  std::string description;
};

// A host goes SigningIn, Creating, GettingCode, Binding, WaitingForPeer, Ready. A client goes
// SigningIn, WaitingForCode, Joining, Binding, Ready. A refused request or a disconnect leads to
// Failed.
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
  // Points into the group's vector, as code does, so neither vector may be resized once the pairs
  // are linked.
  Player* partner = nullptr;
  std::string* code = nullptr;   // shared by the pair
  const std::vector<ScriptedMessage>* script = nullptr;
  SteadyTime::duration offset{};  // into the script, the same for both of a pair
  // The zero value means that nothing has been sent yet; SendDue then works out where in the
  // script to begin.
  SteadyTime::time_point lapStart{};
  std::size_t cursor = 0;
  std::uint32_t nextSeq[kStreams] = {}, expectedSeq[kStreams] = {};
  std::uint64_t sent[2] = {}, received[2] = {};  // unreliable, reliable
  std::uint64_t outOfOrder = 0;
  std::uint32_t closeReason = 0;  // the relay's, when it closed this player's connection
};

// The unit of work given to a thread. Both players of a pair are in the same group, so the host
// can write the join code and the client read it without a lock.
struct Group {
  std::vector<Player> players;
  std::vector<std::string> codes;
};

std::atomic<bool> sending{false};
std::atomic<bool> running{true};
SteadyTime::time_point sendingSince{};  // written before sending is set
// Reliable totals the workers keep as they go, so the drain can watch them.
std::atomic<std::uint64_t> totalSent{0}, totalReceived{0};
// Guards latencies while the workers run; main reads them without it, but only after joining the
// threads.
std::mutex latencyMutex;
std::vector<double> latencies;

// ENet owns the packet only once enet_peer_send has accepted it, so a refused one is destroyed
// here. Without the reliable flag ENet sends it unreliable but sequenced: late packets are dropped
// rather than delivered after newer ones.
void SendBytes(ENetPeer* peer, std::uint8_t channel, const std::vector<std::uint8_t>& bytes, bool reliable = true) {
  ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), reliable ? ENET_PACKET_FLAG_RELIABLE : 0);
  if (enet_peer_send(peer, channel, packet) != 0) enet_packet_destroy(packet);
}

void Request(Player& p, RelayRequest r) { SendBytes(p.peer, 0, EncodeRelayMessage(r)); }

// Sends the request that belongs to the step just entered, so it must be called once per change of
// step; a second call would send the request again. The steps that wait for something else send
// nothing.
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

// Drives the set-up as a chain: each accepted response stores what the next request needs, moves
// the player on a step and lets Advance send that request. Messages that do not decode are
// ignored.
void OnControl(Player& p, std::span<const std::uint8_t> bytes) {
  auto decoded = DecodeRelayMessage(bytes);
  if (!decoded) return;
  if (auto* r = std::get_if<RelayResponse>(&decoded.Value())) {
    if (r->status != RelayStatus::Ok) {
      std::fprintf(stderr, "request %d refused: %s\n", static_cast<int>(r->type), std::string(ToString(r->status)).c_str());
      // Nothing more is requested after this, and main counts the player as settled so that the
      // set-up wait need not run to its limit for it.
      p.step = Step::Failed;
      return;
    }
    switch (r->type) {
      case RelayRequestType::SignIn:
        p.token = r->token;
        // The client has nothing to ask for until its host has a join code, so Advance sends
        // nothing here and Work moves the client on later.
        p.step = p.isHost ? Step::Creating : Step::WaitingForCode;
        break;
      case RelayRequestType::CreateAllocation:
        p.allocationId = r->allocationId;
        p.connectionData = r->connectionData;
        p.step = Step::GettingCode;
        break;
      // Filling the shared string is also the signal: Work moves the client to Joining when it is
      // no longer empty.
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
    // The host cannot address its messages before PeerJoined tells it the client's id, while the
    // client sends to 0 and can start at once.
    p.step = p.isHost ? Step::WaitingForPeer : Step::Ready;
  } else if (auto* j = std::get_if<RelayPeerJoined>(&decoded.Value())) {
    p.peerOnHost = j->peer;
    p.step = Step::Ready;
  }
}

void OnData(Player& p, std::uint8_t enetChannel, std::span<const std::uint8_t> bytes) {
  auto view = ReadRelayData(bytes);
  // Channel 0 has already gone to OnControl, so the channel is at least 1 here and the stream
  // index below stays within the arrays.
  if (!view || view.Value().payload.size() < kHeaderBytes || enetChannel > kRelayMaxDataChannels) return;
  ByteReader r(view.Value().payload);
  const bool reliable = r.ReadU8() != 0;
  const std::uint32_t seq = r.ReadU32();
  const std::uint64_t sentAt = r.ReadU64();
  // Undoes the shift by one made when sending: ENet channel 2 with a reliable message gives 2 * 1
  // + 1 = 3, the sender's index for data channel 1.
  const int stream = 2 * (enetChannel - 1) + (reliable ? 1 : 0);
  // Reliable streams must arrive whole and in order; unreliable ones may skip but never go back.
  std::uint32_t& expected = p.expectedSeq[stream];
  // With 5 expected, an unreliable 7 passes as a skip, and a 6 after it counts as out of order
  // because 8 is expected by then. On a reliable stream the 7 itself counts.
  if (reliable ? seq != expected : seq < expected) ++p.outOfOrder;
  // Follows what arrived even after a mismatch, so one gap is counted once and not again for each
  // later message.
  expected = seq + 1;
  if (reliable) totalReceived.fetch_add(1, std::memory_order_relaxed);
  // The count is raised before the test, so a player samples its 1st, 65th, 129th message and so
  // on of each delivery kind. This keeps the shared lock and the vector from weighing on the
  // measurement.
  if (++p.received[reliable ? 1 : 0] % 64 == 1) {
    // Both ends run in this process and read the same steady clock, so the two tick counts can be
    // subtracted directly.
    const auto now = static_cast<std::uint64_t>(SteadyTime::now().time_since_epoch().count());
    std::lock_guard lock(latencyMutex);
    latencies.push_back(static_cast<double>(now - sentAt) / 1000.0);
  }
}

void Service(Player& player) {
  ENetPeer* const peer = player.connector->Pump();
  if (!player.peer && peer) {
    player.peer = peer;
    // ENet's events name only the peer, and this pointer is how the loop below gets back to the
    // player.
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
      if (event.channelID == 0) OnControl(*p, bytes); else OnData(*p, event.channelID, bytes);
      // The handlers read straight from the packet's memory, so it may be freed only after they
      // return.
      enet_packet_destroy(event.packet);
    } else if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
      p->step = Step::Failed;
      // Carries the number the other side sent with its disconnect. A timeout gives 0, which main
      // leaves out of its table of reasons.
      p->closeReason = event.data;
    }
  }
}

void SendScripted(Player& p, const ScriptedMessage& m) {
  const int stream = 2 * m.channel + (m.reliable ? 1 : 0);
  ByteWriter w;
  w.WriteU8(m.reliable ? 1 : 0);
  // The number is used up and the message counted as sent even if ENet refuses the packet, so a
  // refusal shows up among the lost.
  w.WriteU32(p.nextSeq[stream]++);
  w.WriteU64(static_cast<std::uint64_t>(SteadyTime::now().time_since_epoch().count()));
  std::vector<std::uint8_t> payload = w.Take();
  // Zeros fill the payload up to the scripted size: a 200-byte message stays at 200, a 5-byte one
  // grows to the 13 bytes of the header.
  payload.resize(std::max(m.bytes, kHeaderBytes), 0);
  ByteWriter message;
  WriteRelayData(message, p.isHost ? p.peerOnHost : 0, payload);
  // ENet channel 0 is kept for control messages, so data channel 0 travels on ENet channel 1.
  SendBytes(p.peer, static_cast<std::uint8_t>(m.channel + 1), message.Bytes(), m.reliable);
  ++p.sent[m.reliable ? 1 : 0];
  if (m.reliable) totalSent.fetch_add(1, std::memory_order_relaxed);
}

// Sends what the player's script holds up to now, starting a new lap at its end.
void SendDue(Player& p, SteadyTime::time_point now, SteadyTime::duration length) {
  const std::vector<ScriptedMessage>& script = *p.script;
  if (script.empty()) return;
  if (p.lapStart == SteadyTime::time_point{}) {
    // Dates the lap back so that the player's offset falls exactly on the start of sending. With
    // an offset of 40 s the lap began 40 s earlier, and the cursor goes to the first message at or
    // after 40 s.
    p.lapStart = sendingSince - p.offset;
    p.cursor = static_cast<std::size_t>(
        std::lower_bound(script.begin(), script.end(), p.offset, [](const ScriptedMessage& m, SteadyTime::duration at) { return m.at < at; }) -
        script.begin());
  }
  // Sends everything that has come due, so a thread that falls behind catches up instead of
  // lowering the rate.
  while (true) {
    // The next lap is dated from the previous one and not from now, so delays do not add up. This
    // also handles an offset beyond the last message: at 30 messages a second, an offset of 10 ms
    // puts the first message 23.3 ms after the start.
    if (p.cursor == script.size()) {
      p.cursor = 0;
      p.lapStart += length;
    }
    if (p.lapStart + script[p.cursor].at > now) return;
    SendScripted(p, script[p.cursor++]);
  }
}

// Each pass services a group's players first, then sends what is due, then flushes, so replies and
// new messages leave in the same pass.
void Work(std::vector<Group*> groups, SteadyTime::duration length) {
  while (running.load(std::memory_order_relaxed)) {
    const auto now = SteadyTime::now();
    for (Group* g : groups) {
      for (Player& p : g->players) Service(p);
      for (Player& p : g->players) {
        if (p.step == Step::WaitingForCode && !p.code->empty()) {
          p.step = Step::Joining;
          Advance(p);
        }
        // The acquire load pairs with main's store to sending, which makes sendingSince readable
        // once this is true.
        if (sending.load(std::memory_order_acquire) && p.step == Step::Ready) SendDue(p, now, length);
      }
      for (Player& p : g->players) {
        // Queued packets would otherwise wait for the next pass's service call, and that wait
        // would be measured as latency.
        if (p.peer) enet_host_flush(p.host);
      }
    }
    // Keeps the thread from spinning on idle sockets, at the price of up to about half a
    // millisecond or more in the measured latency.
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
}

// One message every 1/rate seconds each way, reliable, on data channel 0.
Script FixedRate(double rate) {
  // At 30 messages a second the lap is 33.3 ms. The rate must be above zero and leave at least one
  // clock tick per lap.
  const auto interval = std::chrono::duration_cast<SteadyTime::duration>(std::chrono::duration<double>(1.0 / rate));
  Script script;
  script.host = script.friendly = {ScriptedMessage{{}, 0, true, kPayloadBytes}};
  script.length = interval;
  char description[96];
  std::snprintf(description, sizeof description, "2 peers x %.0f msg/s (%zu-byte reliable payloads)", rate, kPayloadBytes);
  script.description = description;
  return script;
}

// A trace written by match_soak --trace; false with a message on stderr when it cannot be used.
bool LoadTrace(const std::string& path, Script& script) {
  std::ifstream in(path);
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    return false;
  }
  std::string line;
  int number = 0;
  double last = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    double seconds = 0;
    std::string sender, delivery;
    unsigned channel = 0;
    std::size_t bytes = 0;
    // One bad line refuses the whole trace. Equal times are allowed, but a step back in time is
    // not, and since last begins at zero neither is a negative time.
    if (!(fields >> seconds >> sender >> channel >> delivery >> bytes) || (sender != "host" && sender != "friend") ||
        (delivery != "reliable" && delivery != "unreliable") || channel >= kRelayMaxDataChannels || seconds < last) {
      std::fprintf(stderr, "%s:%d: not a trace line (seconds host|friend channel reliable|unreliable bytes, in time order): %s\n",
                   path.c_str(), number, line.c_str());
      return false;
    }
    last = seconds;
    const ScriptedMessage message{std::chrono::duration_cast<SteadyTime::duration>(std::chrono::duration<double>(seconds)),
                                  static_cast<std::uint8_t>(channel), delivery == "reliable", bytes};
    (sender == "host" ? script.host : script.friendly).push_back(message);
  }
  if (script.host.empty() && script.friendly.empty()) {
    std::fprintf(stderr, "%s holds no messages\n", path.c_str());
    return false;
  }
  // One frame after the last message the trace starts again.
  script.length = std::chrono::duration_cast<SteadyTime::duration>(std::chrono::duration<double>(last + 1.0 / 60.0));
  char description[160];
  std::snprintf(description, sizeof description, "the match traffic of %s (%.0f s, host %zu and friend %zu messages a lap)",
                path.c_str(), last, script.host.size(), script.friendly.size());
  script.description = description;
  return true;
}

// The relay's stats line, which it logs once a minute: what it forwarded and dropped since it started.
struct RelayLog {
  std::mutex mutex;
  std::string lastStats;
  // Lets main tell a stats line logged after the drain from an older one.
  SteadyTime::time_point lastStatsAt{};
};

// Runs on its own thread until the relay exits and its end of the pipe closes. Reading without
// pause also keeps the pipe from filling up, which would block the relay's logging.
void ReadRelayLog(int fd, RelayLog& log) {
  std::string pending;
  char buffer[512];
  ssize_t n = 0;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) {
    pending.append(buffer, static_cast<std::size_t>(n));
    // A read may end in the middle of a line; the unfinished part stays in pending for the next
    // read.
    for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
      const std::string line = pending.substr(0, end);
      pending.erase(0, end + 1);
      if (line.find(" forwarded ") == std::string::npos) continue;
      std::lock_guard lock(log.mutex);
      log.lastStats = line;
      log.lastStatsAt = SteadyTime::now();
    }
  }
  close(fd);
}

std::string StatusField(int pid, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(name + ":", 0) == 0) {
      // Skips the padding but keeps the unit, so a value reads like "1234 kB".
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
    else if (arg == "--trace") o.trace = value;
    else if (arg == "--threads") o.threads = std::stoi(value);
    else if (arg == "--relay-pid") o.relayPid = std::stoi(value);
    else if (arg == "--relay") {
      o.relayHost = value.substr(0, value.rfind(':'));
      o.relayPort = std::stoi(value.substr(value.rfind(':') + 1));
    }
  }
  Script script = FixedRate(o.rate);
  if (!o.trace.empty() && !LoadTrace(o.trace, script)) return 1;
  std::string dataDir;
  pid_t spawned = -1;
  RelayLog relayLog;
  std::thread relayLogReader;
  if (o.relayPort == 0) {
    const auto relay = bench::StartRelayProgram(SWISHVALE_RELAY_PATH, "swishvale-soak");
    if (!relay) {
      std::fprintf(stderr, "cannot start %s\n", SWISHVALE_RELAY_PATH);
      return 1;
    }
    spawned = relay->pid;
    o.relayPort = relay->port;
    dataDir = relay->dataDir;
    o.relayPid = spawned;
    relayLogReader = std::thread(ReadRelayLog, relay->logFd, std::ref(relayLog));
  }
  const auto stopRelay = [&] {
    if (spawned <= 0) return;
    kill(spawned, SIGTERM);
    waitpid(spawned, nullptr, 0);
    relayLogReader.join();
    std::error_code ec;
    std::filesystem::remove_all(dataDir, ec);
  };
  std::mt19937 random(7);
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
      p.script = p.isHost ? &script.host : &script.friendly;
      // A pair plays the same moment of the match; pairs start at moments of their own.
      p.offset = p.isHost ? std::uniform_int_distribution<SteadyTime::rep>(0, script.length.count() - 1)(random) * SteadyTime::duration(1)
                          : group.players[static_cast<std::size_t>(i - 1)].offset;
      p.partner = &group.players[static_cast<std::size_t>(i ^ 1)];
      p.code = &group.codes[static_cast<std::size_t>(i / 2)];
      p.host = enet_host_create(&source, 1, 5, 0, 0);
      if (!p.host) {
        std::fprintf(stderr, "cannot bind %s\n", ip.c_str());
        stopRelay();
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
  for (auto& list : perThread) threads.emplace_back(Work, list, script.length);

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

  const double cpuStart = bench::ProcessCpuSeconds(o.relayPid);
  const double generatorCpuStart = bench::ProcessCpuSeconds(getpid());
  const auto exchangeStart = SteadyTime::now();
  sendingSince = exchangeStart;
  sending = true;
  std::this_thread::sleep_for(std::chrono::duration<double>(o.seconds));
  sending = false;
  const double exchangeSeconds = std::chrono::duration<double>(SteadyTime::now() - exchangeStart).count();
  const double cpu = bench::ProcessCpuSeconds(o.relayPid) - cpuStart;
  const double generatorCpu = bench::ProcessCpuSeconds(getpid()) - generatorCpuStart;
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
  const auto drained = SteadyTime::now();
  const double drainSeconds = std::chrono::duration<double>(drained - drainStart).count();
  // The relay's totals come in its next stats line; the players stay connected until it is out.
  std::string relayStats;
  while (spawned > 0 && SteadyTime::now() - drained < std::chrono::seconds(65)) {
    {
      std::lock_guard lock(relayLog.mutex);
      if (relayLog.lastStatsAt > drained) relayStats = relayLog.lastStats;
    }
    if (!relayStats.empty()) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  running = false;
  for (auto& t : threads) t.join();
  const int disconnected = state.first - countReady().first;

  std::uint64_t sent[2] = {}, received[2] = {}, outOfOrder = 0;
  std::map<std::uint32_t, int> closes;  // by the relay's reason
  for (Group& g : groups) {
    for (Player& p : g.players) {
      for (int reliable = 0; reliable < 2; ++reliable) {
        sent[reliable] += p.sent[reliable];
        received[reliable] += p.partner->received[reliable];
      }
      outOfOrder += p.outOfOrder;
      if (p.closeReason != 0) ++closes[p.closeReason];
    }
  }
  const auto lost = [&](int reliable) { return static_cast<long long>(sent[reliable]) - static_cast<long long>(received[reliable]); };
  std::printf("exchange: %d allocations, %s, for %.1f s\n", o.allocations, script.description.c_str(), exchangeSeconds);
  std::printf("  reliable: sent %llu, received %llu, lost %lld, out of order %llu (the last arrived %.1f s after sending stopped)\n",
              static_cast<unsigned long long>(sent[1]), static_cast<unsigned long long>(received[1]), lost(1),
              static_cast<unsigned long long>(outOfOrder), drainSeconds);
  std::printf("  unreliable: sent %llu, received %llu, lost %lld\n", static_cast<unsigned long long>(sent[0]),
              static_cast<unsigned long long>(received[0]), lost(0));
  std::printf("  delivered %.0f messages/s; players disconnected during the exchange: %d (their messages in flight are among the lost)\n",
              static_cast<double>(received[0] + received[1]) / exchangeSeconds, disconnected);
  std::printf("  connections the relay closed: %s", closes.empty() ? "none" : "");
  for (const auto& [reason, count] : closes) std::printf("%d %s; ", count, std::string(DescribeRelayClose(reason)).c_str());
  std::printf("\n");
  std::sort(latencies.begin(), latencies.end());
  if (!latencies.empty()) {
    std::printf("  delivery latency: median %.2f ms, p99 %.2f ms, max %.2f ms (1 in 64 sampled)\n",
                latencies[latencies.size() / 2] / 1000, latencies[latencies.size() * 99 / 100] / 1000,
                latencies.back() / 1000);
  }
  std::printf("relay (pid %d): CPU %.0f%% of one core over the exchange (%.3f CPU-seconds per second), RSS %s, peak %s\n",
              o.relayPid, 100.0 * cpu / exchangeSeconds, cpu / exchangeSeconds, rss.c_str(), peak.c_str());
  std::smatch counts;
  if (std::regex_search(relayStats, counts, std::regex(R"(forwarded (\d+) packets \((\d+) bytes\), dropped (\d+) oversized (\d+) rate (\d+) malformed)"))) {
    std::printf("  its stats line after the exchange: forwarded %s packets (%.0f per second of the exchange), %s bytes; dropped %s oversized, "
                "%s for rate, %s malformed\n",
                counts[1].str().c_str(), std::stod(counts[1]) / exchangeSeconds, counts[2].str().c_str(), counts[3].str().c_str(),
                counts[4].str().c_str(), counts[5].str().c_str());
  } else if (spawned > 0) {
    std::printf("  no stats line from the relay after the exchange\n");
  }
  std::ifstream loadAverage("/proc/loadavg");
  double load = 0;
  loadAverage >> load;
  std::printf("load generator: CPU %.0f%% of one core over the exchange, %d threads; load average %.1f\n",
              100.0 * generatorCpu / exchangeSeconds, o.threads, load);

  for (Group& g : groups) {
    for (Player& p : g.players) {
      if (p.peer) enet_peer_disconnect_now(p.peer, 0);
      enet_host_destroy(p.host);
    }
  }
  stopRelay();
  return 0;
}
