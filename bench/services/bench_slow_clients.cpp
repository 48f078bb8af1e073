// bench_slow_clients: a swishvale-relay under slow clients, and how fast it still answers honest ones.
//   bench_slow_clients [--relay PATH] [--slow 1000] [--addresses 250] [--mode headers|body|patch]
//                      [--seconds 20] [--honest-per-second 20]
// Starts the relay (by default the one built beside this program) with its services API on a free
// port, then opens --slow connections spread over --addresses loopback addresses (127.10.x.y) that:
//   headers  send request headers one byte a second, never finishing them;
//   body     send whole headers with a Content-Length of 100 MB, then one body byte a second;
//   patch    send a PATCH with no body and nothing more.
// A connection the server closes is opened again a second later, as an attacker would. Meanwhile an
// honest client on 127.0.0.1 asks for the update manifest --honest-per-second times a second, each on
// a fresh connection, giving up on one after 2 s. Prints how many honest requests were answered, their
// latency (p50, p99, max), what became of the slow connections, the relay's CPU time, and how long the
// relay takes to exit on SIGTERM with the slow connections still open.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <httplib.h>

#include "RelayProgram.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

struct Options {
  std::string relay = SWISHVALE_RELAY_PATH;
  std::size_t slow = 1000;
  std::size_t addresses = 250;
  std::string mode = "headers";
  double seconds = 20;
  double honestPerSecond = 20;
};

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view arg = argv[i];
    const std::string value = argv[i + 1];
    if (arg == "--relay") o.relay = value;
    else if (arg == "--slow") o.slow = std::stoul(value);
    else if (arg == "--addresses") o.addresses = std::max<std::size_t>(1, std::stoul(value));
    else if (arg == "--mode") o.mode = value;
    else if (arg == "--seconds") o.seconds = std::stod(value);
    else if (arg == "--honest-per-second") o.honestPerSecond = std::stod(value);
  }
  return o;
}

// What a slow connection sends at once, and what it then trickles one byte a second.
struct Script {
  std::string atOnce;
  std::string trickle;
};

Script ScriptFor(const std::string& mode) {
  if (mode == "body") {
    return {"POST /v1/analytics HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
            "Content-Length: 100000000\r\n\r\n",
            std::string(100000, 'x')};
  }
  if (mode == "patch") return {"PATCH /v1/analytics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", ""};
  return {"", "GET /v1/update HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Padding: " + std::string(100000, 'a')};
}

struct SlowConnection {
  int fd = -1;
  std::uint32_t host = 0;
  std::size_t sent = 0;
};

struct SlowFigures {
  std::size_t opened = 0;
  std::size_t closedByServer = 0;
  std::size_t openAtEnd = 0;
};

class SlowClients {
 public:
  SlowClients(const Options& o, int port) : script_(ScriptFor(o.mode)) {
    server_.sin_family = AF_INET;
    server_.sin_port = htons(static_cast<std::uint16_t>(port));
    server_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (std::size_t i = 0; i < o.slow; ++i) {
      const auto a = static_cast<std::uint32_t>(i % o.addresses);
      connections_.push_back({-1, 0x7F0A0000u + ((a / 250) << 8) + (a % 250) + 1, 0});
    }
  }
  ~SlowClients() {
    for (auto& c : connections_) Close(c);
  }

  // One second's worth: reopen what was closed, send the next byte on every connection.
  void Tick() {
    for (auto& c : connections_) {
      if (c.fd >= 0 && ClosedByPeer(c.fd)) {
        ++figures_.closedByServer;
        Close(c);
        continue;  // reopened on the next tick
      }
      if (c.fd < 0) {
        Open(c);
        continue;
      }
      Advance(c);
    }
  }
  SlowFigures Figures() const {
    SlowFigures f = figures_;
    f.openAtEnd = static_cast<std::size_t>(
        std::count_if(connections_.begin(), connections_.end(), [](const SlowConnection& c) { return c.fd >= 0; }));
    return f;
  }

 private:
  void Open(SlowConnection& c) {
    c.fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    if (c.fd < 0) return;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(c.host);
    if (::bind(c.fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0 ||
        (::connect(c.fd, reinterpret_cast<const sockaddr*>(&server_), sizeof server_) != 0 && errno != EINPROGRESS)) {
      Close(c);
      return;
    }
    c.sent = 0;
    ++figures_.opened;
  }

  void Advance(SlowConnection& c) {
    const std::size_t total = script_.atOnce.size() + script_.trickle.size();
    if (c.sent >= total) return;
    const std::size_t count = c.sent < script_.atOnce.size() ? script_.atOnce.size() - c.sent : 1;
    const char* bytes = c.sent < script_.atOnce.size() ? script_.atOnce.data() + c.sent
                                                       : script_.trickle.data() + (c.sent - script_.atOnce.size());
    const ssize_t n = ::send(c.fd, bytes, count, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) c.sent += static_cast<std::size_t>(n);
    if (n < 0 && errno != EAGAIN && errno != ENOTCONN && errno != EINPROGRESS) {
      ++figures_.closedByServer;
      Close(c);
    }
  }

  static bool ClosedByPeer(int fd) {
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n == 0) return true;
      if (n < 0) return errno != EAGAIN && errno != ENOTCONN;
    }
  }

  static void Close(SlowConnection& c) {
    if (c.fd >= 0) ::close(c.fd);
    c.fd = -1;
  }

  Script script_;
  sockaddr_in server_{};
  std::vector<SlowConnection> connections_;
  SlowFigures figures_;
};

double At(std::vector<double>& sorted, double q) {
  if (sorted.empty()) return 0;
  return sorted[static_cast<std::size_t>(q * static_cast<double>(sorted.size() - 1))];
}

}  // namespace

int main(int argc, char** argv) {
  const Options o = Parse(argc, argv);
  bench::RaiseOpenFileLimit();
  signal(SIGPIPE, SIG_IGN);
  const auto relay = bench::StartRelayProgram(o.relay, "swishvale-slow");
  if (!relay) {
    std::fprintf(stderr, "bench_slow_clients: cannot start %s\n", o.relay.c_str());
    return 1;
  }
  std::thread drain = bench::DrainLog(relay->logFd);

  std::atomic<bool> running{true};
  SlowClients slow(o, relay->httpPort);
  std::thread attacker([&] {
    while (running) {
      slow.Tick();
      std::this_thread::sleep_for(1s);
    }
  });
  std::this_thread::sleep_for(2s);  // every slow connection is open and trickling

  const double cpuBefore = bench::ProcessCpuSeconds(relay->pid);
  std::vector<double> answeredMs;
  std::size_t asked = 0;
  std::size_t notOk = 0;
  const auto gap = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1 / o.honestPerSecond));
  const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(o.seconds));
  for (auto next = Clock::now(); Clock::now() < end; next += gap) {
    std::this_thread::sleep_until(next);
    httplib::Client client("127.0.0.1", relay->httpPort);
    client.set_connection_timeout(2, 0);
    client.set_read_timeout(2, 0);
    const auto start = Clock::now();
    const auto answer = client.Get("/v1/update");
    ++asked;
    if (!answer) continue;
    answeredMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    if (answer->status != 200) ++notOk;
  }
  const double cpu = bench::ProcessCpuSeconds(relay->pid) - cpuBefore;
  running = false;
  attacker.join();
  const SlowFigures figures = slow.Figures();
  // Stopped while the slow connections are still open.
  const auto stopping = Clock::now();
  kill(relay->pid, SIGTERM);
  waitpid(relay->pid, nullptr, 0);
  const double stopMs = std::chrono::duration<double, std::milli>(Clock::now() - stopping).count();
  drain.join();

  std::sort(answeredMs.begin(), answeredMs.end());
  std::printf("slow clients: %zu (%s) from %zu addresses; %zu connections opened, %zu closed by the server, %zu open "
              "at the end\n",
              o.slow, o.mode.c_str(), std::min(o.slow, o.addresses), figures.opened, figures.closedByServer,
              figures.openAtEnd);
  std::printf("honest requests answered: %zu of %zu (%zu not 200) over %.0f s\n", answeredMs.size(), asked, notOk,
              o.seconds);
  if (!answeredMs.empty()) {
    std::printf("honest latency of those answered: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n", At(answeredMs, 0.5),
                At(answeredMs, 0.99), answeredMs.back());
  }
  // An unanswered request counts as slower than any answered one.
  std::vector<double> all = answeredMs;
  all.resize(asked, 1e9);
  const double p99 = At(all, 0.99);
  if (p99 < 1e9) std::printf("honest p99 over every request: %.2f ms\n", p99);
  else std::printf("honest p99 over every request: none (more than 1%% unanswered)\n");
  std::printf("relay CPU while measured: %.2f s (%.1f%% of one core)\n", cpu, 100 * cpu / o.seconds);
  std::printf("relay exited %.0f ms after SIGTERM, the slow connections still open\n", stopMs);
  return 0;
}
