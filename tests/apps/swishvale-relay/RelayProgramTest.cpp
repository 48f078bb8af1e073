/*
 * Runs the relay program as a child process and judges it from outside: by its exit code, its
 * captured output and its answers over ENet and HTTP. Each test owns a RelayProcess; those that
 * connect first read the chosen port from the log, which also shows that the relay is up.
 * Terminate() asks it to stop, while Exited() alone serves the runs that should end by themselves.
 * The log is whole only once the program has ended, so the closing checks on it come after that.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

#include <nlohmann/json.hpp>

#include "netcode/codec/RelayMessages.hpp"
#include "netcode/transport/RelayConnector.hpp"
#include "support/ChildProcess.hpp"
#include "support/TempDir.hpp"

namespace {

using namespace std::chrono_literals;
using namespace netcode;

// The relay program in the foreground on a free loopback port, its standard output captured in a file.
class RelayProcess {
 public:
  explicit RelayProcess(std::vector<std::string> extra, std::map<std::string, std::string> env = {}) {
    // The process id and the counter keep the folders of parallel runs and of several relays in
    // one run apart.
    dir_ = std::filesystem::temp_directory_path() / ("swish-" + std::to_string(::getpid()) + "-relay-app-" +
                                                     std::to_string(counter_++));
    testsupport::TempDir::RemoveOrphans();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    log_ = dir_ / "stdout.txt";
    // Taken before fork(), since getpid() in the child gives the child's own id.
    const pid_t parent = ::getpid();
    pid_ = fork();
    if (pid_ == 0) {
      testsupport::ChildProcess::DieWithParent(parent);
      FILE* out = std::fopen(log_.c_str(), "w");
      // Both descriptors share one open file and so one offset: output and errors follow each
      // other instead of overwriting.
      dup2(fileno(out), STDOUT_FILENO);
      dup2(fileno(out), STDERR_FILENO);
      for (const auto& [k, v] : env) setenv(k.c_str(), v.c_str(), 1);
      // Without this, a secret set in the tester's shell would reach the relay, and the test that
      // expects a generated one would fail.
      if (env.empty()) unsetenv("SWISHVALE_RELAY_SECRET");
      std::vector<std::string> args = {SWISHVALE_RELAY_PATH, "--port", "0", "--http-port", "0", "--foreground", "--data-dir",
                                       (dir_ / "data").string()};
      args.insert(args.end(), extra.begin(), extra.end());
      std::vector<char*> argv;
      // The pointers refer into args, so nothing may be added to it after this.
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      // Reached only when execv() fails. _exit() skips the test program's own exit handlers and
      // buffers, and the parent sees code 127.
      _exit(127);
    }
  }
  ~RelayProcess() {
    // After a successful waitpid() the pid may belong to another process, so it must not be
    // signalled again.
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    std::filesystem::remove_all(dir_);
  }

  std::string Output() const {
    std::ifstream in(log_);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The port from the "listening on 127.0.0.1:P" line, waiting at most two seconds for it.
  int Port() const { return PortAfter(R"(listening on 127\.0\.0\.1:(\d+))"); }
  // The services API's port, from its line before that one.
  int HttpPort() const { return PortAfter(R"(services API on http://127\.0\.0\.1:(\d+))"); }
  int Terminate() {
    kill(pid_, SIGTERM);
    return Exited();
  }
  // Waits at most three seconds for the program to end on its own; its exit code, -1 for a signal,
  // -2 when it is still running.
  int Exited() {
    int status = 0;
    // The status can be collected once: a second call after a success would run out its 300 rounds
    // of 10 ms and return -2.
    for (int i = 0; i < 300; ++i) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(10ms);
    }
    return -2;
  }
  const std::filesystem::path& Dir() const { return dir_; }

 private:
  int PortAfter(const char* pattern) const {
    const std::regex line(pattern);
    for (int i = 0; i < 200; ++i) {
      std::smatch m;
      // m holds iterators into out, so out must stay alive until m[1] is read.
      const std::string out = Output();
      if (std::regex_search(out, m, line)) return std::stoi(m[1]);
      std::this_thread::sleep_for(10ms);
    }
    return 0;
  }

  static inline int counter_ = 0;
  std::filesystem::path dir_, log_;
  pid_t pid_ = -1;
  bool exited_ = false;
};

// Signs in over ENet and returns the answer, or nothing within two seconds.
std::optional<RelayResponse> SignIn(int port) {
  enet_initialize();
  ENetHost* host = enet_host_create(nullptr, 1, 5, 0, 0);
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = static_cast<enet_uint16>(port);
  // The relay admits a CONNECT only after its address check.
  RelayConnector connector(SteadyClock::Instance());
  connector.Begin(host, address, 5);
  ENetPeer* peer = nullptr;
  std::optional<RelayResponse> answer;
  const auto deadline = std::chrono::steady_clock::now() + 2s;
  ENetEvent event;
  while (!answer && std::chrono::steady_clock::now() < deadline) {
    // Null until the connector has a peer; enet_host_service() is held back until then.
    peer = connector.Pump();
    if (!peer) {
      std::this_thread::sleep_for(1ms);
      continue;
    }
    if (enet_host_service(host, &event, 10) <= 0) continue;
    if (event.type == ENET_EVENT_TYPE_CONNECT) {
      const auto bytes = EncodeRelayMessage(RelayRequest{1, RelayRequestType::SignIn});
      enet_peer_send(peer, 0, enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
    } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
      auto decoded = DecodeRelayMessage({event.packet->data, event.packet->dataLength});
      // A reply of any other kind makes std::get throw, which fails the test rather than returning
      // nothing.
      if (decoded) answer = std::get<RelayResponse>(decoded.Value());
      enet_packet_destroy(event.packet);
    }
  }
  if (peer) enet_peer_reset(peer);
  enet_host_destroy(host);
  return answer;
}

TEST(SwishvaleRelayProgram, ServesSignInLogsToStdoutAndStopsCleanly) {
  // No environment is passed, so the relay has to generate its secret.
  RelayProcess relay({});
  const int port = relay.Port();
  ASSERT_GT(port, 0) << relay.Output();
  const auto answer = SignIn(port);
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, RelayStatus::Ok);
  EXPECT_EQ(answer->playerId.size(), 32u);
  EXPECT_EQ(relay.Terminate(), 0);
  const std::string out = relay.Output();
  EXPECT_NE(out.find("signing secret from generated"), std::string::npos) << out;
  EXPECT_NE(out.find("stopped"), std::string::npos) << out;
  // The generated secret is in its file and nowhere in the log.
  std::ifstream in(relay.Dir() / "data" / "relay-secret.key");
  std::string secret;
  in >> secret;
  // A key file that could not be read leaves secret empty and fails here.
  EXPECT_EQ(secret.size(), 64u);
  EXPECT_EQ(out.find(secret), std::string::npos);
}

// One request on a connection the client keeps open, as a game's services client does; the socket,
// or -1 when nothing answered.
int KeptAliveConnection(int port) {
  const int sock = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(sock, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    ::close(sock);
    return -1;
  }
  const std::string request = "GET /v1/update HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: keep-alive\r\n\r\n";
  std::array<char, 4096> answer{};
  // One received byte is enough: it shows that the server answered on this connection. The rest
  // may stay unread.
  if (::send(sock, request.data(), request.size(), 0) != static_cast<ssize_t>(request.size()) || ::recv(sock, answer.data(), answer.size(), 0) <= 0) {
    ::close(sock);
    return -1;
  }
  return sock;
}

TEST(SwishvaleRelayProgram, StopsCleanlyWhileAGameKeepsItsServicesConnectionOpen) {
  RelayProcess relay({});
  ASSERT_GT(relay.Port(), 0) << relay.Output();
  const int connection = KeptAliveConnection(relay.HttpPort());
  ASSERT_GE(connection, 0) << relay.Output();
  // A relay that waited for the client to hang up would still run after three seconds and give -2
  // here.
  EXPECT_EQ(relay.Terminate(), 0) << "the open connection held the relay's stop";
  EXPECT_NE(relay.Output().find("stopped"), std::string::npos) << relay.Output();
  ::close(connection);
}

TEST(SwishvaleRelayProgram, SecretFromTheEnvironmentIsNeverLogged) {
  RelayProcess relay({}, {{"SWISHVALE_RELAY_SECRET", "correct-horse-battery-staple"}});
  ASSERT_GT(relay.Port(), 0) << relay.Output();
  EXPECT_EQ(relay.Terminate(), 0);
  const std::string out = relay.Output();
  EXPECT_NE(out.find("environment variable SWISHVALE_RELAY_SECRET"), std::string::npos) << out;
  // Searching for the front part also catches a secret that is logged shortened.
  EXPECT_EQ(out.find("correct-horse"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(relay.Dir() / "data" / "relay-secret.key"));
}

TEST(SwishvaleRelayProgram, BadOptionsExitWithUsage) {
  RelayProcess relay({"--bogus"});
  // It exits by itself: a signal sent while it is on its way out would decide the exit code.
  EXPECT_EQ(relay.Exited(), 2);
  EXPECT_NE(relay.Output().find("unknown option --bogus"), std::string::npos);
  EXPECT_NE(relay.Output().find("Usage: swishvale-relay"), std::string::npos);
}

// The services API does not serve a leaderboard it cannot check: a verifier that cannot be run stops
// the relay (its API port was asked for) with the program's name, as a bad verifier option does.
TEST(SwishvaleRelayProgram, AScoreVerifierThatCannotRunOrABadVerifierOptionStopsItWithTheReason) {
  struct Case {
    std::vector<std::string> options;
    int exitCode;
    const char* said;
  };
  // Code 1 stands for an option that reads well but fails at start, 2 for one that is refused
  // outright. The misspelt Chalenge belongs to the test: the message has to quote it back.
  const std::vector<Case> cases{
      {{"--verifier", "/nonexistent/swishvale-verify"}, 1, "the score verifier /nonexistent/swishvale-verify cannot be run"},
      {{"--verifiers", "0"}, 2, "--verifiers needs a number from 1 to 64"},
      {{"--boards", "swishvale_challenge:Chalenge"}, 2, "--boards takes Challenge or TimeTrail after an id's ':', not 'Chalenge'"},
  };
  for (const Case& c : cases) {
    RelayProcess relay(c.options);
    EXPECT_EQ(relay.Exited(), c.exitCode) << c.said;
    EXPECT_NE(relay.Output().find(c.said), std::string::npos) << relay.Output();
  }
}

TEST(SwishvaleRelayProgram, TakesItsOptionsFromAConfigFileAndLogsJsonLines) {
  const testsupport::TempDir dir;
  const auto config = dir.path() / "relay.conf";
  // The command line's --port 0 wins over the file's port.
  std::ofstream(config) << "# the relay\nport = 1\nlog-format = json\nhttp-port = 0\n";
  // The temporary stream above closed at its semicolon, so the file is complete before the relay
  // reads it.
  RelayProcess relay({"--config", config.string(), "--port", "0"});
  std::string out;
  std::smatch port;
  // The re delimiter is needed because the pattern itself contains )", which would end a plain raw
  // string.
  const std::regex listening(R"re("message":"listening on 127\.0\.0\.1:(\d+)")re");
  for (int i = 0; i < 200 && !std::regex_search(out, port, listening); ++i) {
    std::this_thread::sleep_for(10ms);
    out = relay.Output();
  }
  // The loop can end on its count with the last output untested, so it is matched once more; port
  // then refers to out, which must not change before port[1] is read.
  ASSERT_TRUE(std::regex_search(out, port, listening)) << out;
  const auto answer = SignIn(std::stoi(port[1]));
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, RelayStatus::Ok);
  EXPECT_EQ(relay.Terminate(), 0);
  std::istringstream lines(relay.Output());
  int events = 0;
  for (std::string line; std::getline(lines, line); ++events) {
    // With exceptions off, a line that is not JSON comes back discarded; is_object() is then false
    // and the line is printed.
    const auto event = nlohmann::json::parse(line, nullptr, false);
    ASSERT_TRUE(event.is_object() && event.contains("message") && event.contains("level")) << line;
  }
  EXPECT_GE(events, 4) << "secret, services, listening, stopping, stopped";
}

TEST(SwishvaleRelayProgram, ABadConfigFileIsNamedWithItsLine) {
  const testsupport::TempDir dir;
  const auto config = dir.path() / "relay.conf";
  // The first line is valid, so the expected number 2 shows that lines are counted from 1.
  std::ofstream(config) << "port = 0\nnot an option\n";
  RelayProcess relay({"--config", config.string()});
  EXPECT_EQ(relay.Exited(), 2);
  EXPECT_NE(relay.Output().find("relay.conf line 2: expected \"name = value\""), std::string::npos) << relay.Output();
}

}  // namespace
