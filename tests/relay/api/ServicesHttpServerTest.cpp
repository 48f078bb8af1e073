// The services API's HTTP server against clients that send slowly, too much or too often: honest
// requests are still answered, and what cannot be a request is dropped or refused at once.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "relay/SessionTokens.hpp"
#include "relay/api/ServicesApi.hpp"
#include "relay/api/ServicesHttpServer.hpp"
#include "relay/api/SqliteServicesStore.hpp"
#include "support/TempDir.hpp"

namespace {

using namespace relay;
using namespace relay::api;
using namespace std::chrono_literals;

// A TCP connection from a chosen loopback address, driven byte by byte.
class RawConnection {
 public:
  RawConnection(std::uint32_t host, std::uint16_t port) : fd_(::socket(AF_INET, SOCK_STREAM, 0)) {
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(host);
    sockaddr_in server{};
    server.sin_family = AF_INET;
    server.sin_port = htons(port);
    server.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local) == 0 &&
                 ::connect(fd_, reinterpret_cast<const sockaddr*>(&server), sizeof server) == 0;
  }
  ~RawConnection() {
    if (fd_ >= 0) ::close(fd_);
  }
  // The object owns its descriptor. A copy would close it a second time, perhaps after the number
  // had been given to another socket.
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool Connected() const { return connected_; }
  // The server may already have closed the connection, and writing to it would then raise SIGPIPE
  // and end the test program. MSG_NOSIGNAL turns that into an error, which is ignored because the
  // reads show the outcome.
  void Send(const std::string& bytes) { (void)::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

  // Everything the server sends until it closes the connection, or nothing if it keeps it open that long.
  std::optional<std::string> ReadUntilClosed(std::chrono::milliseconds timeout) {
    std::string received;
    // One deadline covers the whole read, so a server that keeps sending small pieces cannot
    // stretch it.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      if (left <= 0ms) return std::nullopt;
      pollfd readable{fd_, POLLIN, 0};
      if (::poll(&readable, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
      char buffer[4096];
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      // Zero is an orderly close, and an error such as a reset counts as closed too. An empty
      // string therefore means the connection ended without a byte, while nullopt means it was
      // still open when time ran out; whatever had arrived by then is dropped.
      if (n <= 0) return received;
      received.append(buffer, static_cast<std::size_t>(n));
    }
  }

 private:
  int fd_;
  bool connected_ = false;
};

std::uint32_t Loopback(std::uint8_t b, std::uint8_t c, std::uint8_t d) {
  return (127u << 24) | (std::uint32_t{b} << 16) | (std::uint32_t{c} << 8) | d;
}

SigningKey Key() {
  SigningKey key;
  key.fill(7);
  return key;
}

class ServicesHttpServerTest : public ::testing::Test {
 protected:
  // Overrides the caller's port with one chosen by the system, so a test only sets the limits it
  // cares about. The server's port is known only after this has run. A failed ASSERT here leaves
  // Start but not the test that called it.
  void Start(HttpServerSettings http = {}) {
    http.port = 0;
    server_ = std::make_unique<ServicesHttpServer>(api_, http);
    std::string error;
    ASSERT_TRUE(server_->Start(error)) << error;
  }

  // The update manifest, asked for as the game does, with a patience of two seconds.
  std::optional<int> HonestStatus() const {
    httplib::Client client("127.0.0.1", server_->Port());
    client.set_connection_timeout(2, 0);
    client.set_read_timeout(2, 0);
    const auto answer = client.Get("/v1/update");
    if (!answer) return std::nullopt;
    return answer->status;
  }

  static ServicesSettings Settings() {
    ServicesSettings settings;
    settings.boards = {"challenge"};
    settings.latestVersion = "1.4.0";
    return settings;
  }

  testsupport::TempDir dir_;
  SqliteServicesStore store_{dir_.path() / "services.sqlite3"};
  netcode::ManualClock clock_;
  // Wall time is fixed at the moment the tests issue their tokens, so none expires. The manual
  // clock is never advanced here, so request budgets do not refill during a test.
  ServicesApi api_{Settings(), Key(), store_, clock_, [] { return std::int64_t{1'800'000'000}; }};
  // Declared last, so the server is destroyed before the API it serves.
  std::unique_ptr<ServicesHttpServer> server_;
};

struct SlowCase {
  const char* name;
  std::string sent;  // all a slow client sends, and then nothing more while it stays connected
};

// googletest prints a parameter through this operator when a test fails, so the report shows the
// case's name rather than its raw bytes.
std::ostream& operator<<(std::ostream& out, const SlowCase& c) { return out << c.name; }

class SlowClients : public ServicesHttpServerTest, public testing::WithParamInterface<SlowCase> {};

TEST_P(SlowClients, TwentyOfThemFromTwentyAddressesLeaveHonestRequestsAnswered) {
  Start();
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (std::uint8_t i = 1; i <= 20; ++i) {
    slow.push_back(std::make_unique<RawConnection>(Loopback(30, 0, i), server_->Port()));
    ASSERT_TRUE(slow.back()->Connected());
    slow.back()->Send(GetParam().sent);
  }
  // Gives the server time to take up the slow connections. They stay open in the vector while the
  // honest request is made.
  std::this_thread::sleep_for(100ms);
  EXPECT_EQ(HonestStatus(), 200) << "the honest request went unanswered";
}

// Three ways to stall: headers that never end, a promised body of 100,000,000 bytes of which one
// arrives, and a PATCH that gives neither a length nor a body. The names become part of the test
// names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SlowClients,
    testing::Values(SlowCase{"UnfinishedHeaders", "GET /v1/update HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: aaaa"},
                    SlowCase{"HugeBodyBarelyStarted",
                             "POST /v1/analytics HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000000\r\n\r\n{"},
                    SlowCase{"PatchWithoutABody", "PATCH /v1/analytics HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"}),
    [](const testing::TestParamInfo<SlowCase>& info) { return info.param.name; });

TEST_F(ServicesHttpServerTest, AHundredMegabyteLengthIsRefusedAtOnceWithoutReadingTheBody) {
  Start();
  RawConnection client(Loopback(31, 0, 1), server_->Port());
  ASSERT_TRUE(client.Connected());
  client.Send("POST /v1/analytics HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 100000000\r\n\r\n{\"events\"");
  // The client sends nothing more, so an answer within two seconds can only rest on the headers.
  const auto answer = client.ReadUntilClosed(2s);
  ASSERT_TRUE(answer.has_value()) << "the server waited for the body";
  EXPECT_EQ(answer->rfind("HTTP/1.1 413", 0), 0u) << *answer;
  EXPECT_NE(answer->find("request body too large"), std::string::npos) << *answer;
}

// A score's route takes a body as large as a replay, but reads it only from a signed-in player: a
// stranger's is refused from its headers, and a body over even that limit is refused at once.
TEST_F(ServicesHttpServerTest, AScoresLargeBodyIsReadOnlyFromASignedInPlayer) {
  Start();
  // Issued at the API's fixed time, so it is valid as it stands. The forged case adds one
  // character to it.
  const std::string token = IssueToken(Key(), "ab000000000000000000000000000000", 1'800'000'000);
  struct Case {
    const char* what;
    std::string headers;
    const char* status;
    const char* error;
  };
  // The first two promise a body of 1,000,000 bytes and are refused for the missing or broken
  // token. The third has a valid token, so only its length of 100,000,000 can be the reason.
  const std::vector<Case> cases{
      {"a stranger's replay", "Content-Length: 1000000\r\n", "HTTP/1.1 401", "invalid or expired session token"},
      {"a forged token's", "Authorization: Bearer " + token + "x\r\nContent-Length: 1000000\r\n", "HTTP/1.1 401", "invalid"},
      {"a player's, over a replay's size", "Authorization: Bearer " + token + "\r\nContent-Length: 100000000\r\n", "HTTP/1.1 413",
       "request body too large"},
  };
  for (const Case& c : cases) {
    RawConnection client(Loopback(32, 0, 1), server_->Port());
    ASSERT_TRUE(client.Connected());
    // Each case's header lines end with their own line break, so the one added here makes the
    // blank line that closes the headers. The body is started but never finished.
    client.Send("POST /v1/leaderboards/challenge/scores HTTP/1.1\r\nHost: 127.0.0.1\r\n" + c.headers + "\r\n{\"score\"");
    const auto answer = client.ReadUntilClosed(2s);
    ASSERT_TRUE(answer.has_value()) << c.what << ": the server waited for the body";
    EXPECT_EQ(answer->rfind(c.status, 0), 0u) << c.what << ": " << *answer;
    EXPECT_NE(answer->find(c.error), std::string::npos) << c.what << ": " << *answer;
  }
}

TEST_F(ServicesHttpServerTest, AnAddressGetsAFewOpenConnectionsAndTheNextIsClosedUnread) {
  Start();
  std::vector<std::unique_ptr<RawConnection>> held;
  // Without the closing blank line these requests stay unfinished, so the eight connections remain
  // open and use up the address's allowance.
  for (int i = 0; i < 8; ++i) {
    held.push_back(std::make_unique<RawConnection>(Loopback(32, 0, 1), server_->Port()));
    held.back()->Send("GET /v1/update HTTP/1.1\r\n");
  }
  RawConnection oneTooMany(Loopback(32, 0, 1), server_->Port());
  // The headers are complete, so a server that read them would have something to answer. An empty
  // result shows it closed the connection without doing so.
  oneTooMany.Send("GET /v1/update HTTP/1.1\r\n\r\n");
  const auto answer = oneTooMany.ReadUntilClosed(2s);
  ASSERT_TRUE(answer.has_value()) << "the ninth connection of one address was kept open";
  EXPECT_EQ(*answer, "") << "it was served";

  RawConnection neighbour(Loopback(32, 0, 2), server_->Port());
  // "Connection: close" makes the server hang up after its answer. On a connection kept alive,
  // ReadUntilClosed could run out of time and return nothing.
  neighbour.Send("GET /v1/update HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n");
  const auto served = neighbour.ReadUntilClosed(2s);
  ASSERT_TRUE(served.has_value());
  EXPECT_EQ(served->rfind("HTTP/1.1 200", 0), 0u) << "another address is served as usual: " << *served;
}

TEST_F(ServicesHttpServerTest, HeadersTrickledPastTheirDeadlineAreDroppedUnanswered) {
  HttpServerSettings http;
  // Short enough to pass early in the trickle: the request below is 249 bytes, which at 20 ms each
  // would take about five seconds.
  http.headerDeadline = 300ms;
  Start(http);
  RawConnection slow(Loopback(33, 0, 1), server_->Port());
  const std::string request = "GET /v1/update HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Pad: " + std::string(200, 'a');
  std::optional<std::string> answer;
  for (std::size_t sent = 0; sent < request.size() && !answer; ++sent) {
    slow.Send(request.substr(sent, 1));
    // Serves as both the pause between bytes and the check for a closed connection. Each byte
    // follows the last within about 20 ms, so a timeout on idle time alone would not end this; the
    // deadline has to cover the headers as a whole.
    answer = slow.ReadUntilClosed(20ms);
  }
  ASSERT_TRUE(answer.has_value()) << "a connection sending a byte every 20 ms was kept for " << request.size() * 20
                                  << " ms";
  EXPECT_EQ(*answer, "");
  EXPECT_EQ(HonestStatus(), 200);
}

TEST_F(ServicesHttpServerTest, KeepsAConnectionAliveAndDecodesTheQuery) {
  Start();
  httplib::Client client("127.0.0.1", server_->Port());
  client.set_keep_alive(true);
  const std::string token = IssueToken(Key(), "aa000000000000000000000000000000", 1'800'000'000);
  const httplib::Headers auth{{"Authorization", "Bearer " + token}};
  // One client with keep-alive sends all three, so a server that mishandled a second request on an
  // open connection would fail here.
  for (int i = 0; i < 3; ++i) {
    const auto manifest = client.Get("/v1/update");
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->status, 200);
  }
  // %63 is "c" and %35 is "5", so this asks for the board "challenge" with a limit of 5. Taken
  // literally, the path would name an unknown board. The additional parameter is ignored.
  const auto escaped = client.Get("/v1/leaderboards/%63hallenge?limit=%35&other=a+b", auth);
  ASSERT_TRUE(escaped);
  EXPECT_EQ(escaped->status, 200) << escaped->body;
  const auto outOfRange = client.Get("/v1/leaderboards/challenge?limit=%30", auth);
  ASSERT_TRUE(outOfRange);
  EXPECT_EQ(outOfRange->status, 400) << "a limit of 0, once decoded: " << outOfRange->body;
}

}  // namespace
