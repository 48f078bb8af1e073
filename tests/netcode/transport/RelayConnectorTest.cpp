// The client's half of the relay's address check against a hand-driven stand-in for the relay: a
// plain UDP socket that answers (or does not) as the test says.

#include "netcode/transport/RelayConnector.hpp"

#include <enet/enet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <thread>
#include <vector>

#include "netcode/transport/EnetLibrary.hpp"

namespace netcode {
namespace {

using namespace std::chrono_literals;

// Binds a loopback UDP socket that the test drives by hand. Receive stores the sender's address in
// from_ and Reply sends to that address, so a Reply needs an earlier successful Receive and goes
// to whoever was heard last.
class FakeRelay {
 public:
  FakeRelay() {
    fd_ = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<const sockaddr*>(&local), sizeof local);
    // The port was left zero at bind, so the system picked a free one; getsockname reads it back
    // for Port().
    socklen_t length = sizeof local;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&local), &length);
    port_ = ntohs(local.sin_port);
  }
  ~FakeRelay() { ::close(fd_); }

  std::uint16_t Port() const { return port_; }
  // The next datagram within a moment, remembering who sent it.
  std::optional<std::vector<std::uint8_t>> Receive() {
    pollfd ready{fd_, POLLIN, 0};
    // Waits up to 500 ms of real time. A check that expects silence therefore takes the full half
    // second.
    if (::poll(&ready, 1, 500) <= 0) return std::nullopt;
    std::array<std::uint8_t, 2048> buffer{};
    socklen_t length = sizeof from_;
    const auto got = ::recvfrom(fd_, buffer.data(), buffer.size(), 0, reinterpret_cast<sockaddr*>(&from_), &length);
    if (got < 0) return std::nullopt;
    return std::vector<std::uint8_t>(buffer.begin(), buffer.begin() + got);
  }
  void Reply(std::span<const std::uint8_t> bytes) {
    ::sendto(fd_, bytes.data(), bytes.size(), 0, reinterpret_cast<const sockaddr*>(&from_), sizeof from_);
  }

 private:
  int fd_ = -1;
  std::uint16_t port_ = 0;
  sockaddr_in from_{};
};

// A missing datagram and one that does not parse both become nullopt, so comparing the result with
// a type fails in either case without a separate check.
std::optional<AddressCheckType> TypeOf(const std::optional<std::vector<std::uint8_t>>& datagram) {
  if (!datagram) return std::nullopt;
  const auto message = ParseAddressCheck(*datagram);
  if (!message) return std::nullopt;
  return message->type;
}

TEST(RelayConnector, RepeatsHelloAndProofUntilAnsweredAndConnectsOnlyAfterTheCookie) {
  EnetLibrary library;
  ManualClock clock;
  FakeRelay relay;
  ENetHost* host = enet_host_create(nullptr, 1, 5, 0, 0);
  ASSERT_NE(host, nullptr);
  ENetAddress address{};
  enet_address_set_host_ip(&address, "127.0.0.1");
  address.port = relay.Port();
  RelayConnector connector(clock);
  ASSERT_TRUE(connector.Begin(host, address, 5));

  EXPECT_EQ(TypeOf(relay.Receive()), AddressCheckType::Hello);
  EXPECT_EQ(connector.Pump(), nullptr);
  // The half second spent waiting here does not bring the repeat closer: the connector runs on the
  // manual clock, which stands still until Advance.
  EXPECT_FALSE(relay.Receive()) << "a hello repeated before its time";
  clock.Advance(250ms);
  EXPECT_EQ(connector.Pump(), nullptr);
  EXPECT_EQ(TypeOf(relay.Receive()), AddressCheckType::Hello) << "an unanswered hello is repeated";

  AddressCookie cookie{};
  cookie.fill(0x5A);
  relay.Reply(EncodeAddressCheck({AddressCheckType::Cookie, cookie}));
  ENetPeer* peer = nullptr;
  // The cookie travels over a real socket, so this loop waits in real time, up to 2000 tries about
  // 1 ms apart, while the connector's clock stays put and no repeat falls due.
  for (int i = 0; i < 2000 && !peer; ++i) {
    peer = connector.Pump();
    if (!peer) std::this_thread::sleep_for(1ms);
  }
  ASSERT_NE(peer, nullptr) << "no connect after the cookie";
  const auto proof = relay.Receive();
  ASSERT_EQ(TypeOf(proof), AddressCheckType::Proof);
  EXPECT_EQ(ParseAddressCheck(*proof)->cookie, cookie);
  const auto connect = relay.Receive();
  ASSERT_TRUE(connect && connect->size() >= 2);
  // ENet's header starts with a big-endian 16-bit field whose low 12 bits are the peer id; 0x0FFF
  // means none assigned yet. For example, 0x8FFF with its flag bits masked off gives 0x0FFF.
  EXPECT_EQ(((*connect)[0] << 8 | (*connect)[1]) & 0x0FFF, 0x0FFF) << "ENet's CONNECT comes after the proof";

  // The relay did not let that CONNECT through (a lost proof): the proof goes out again.
  clock.Advance(250ms);
  // Pump keeps returning the same peer once it exists, and still resends the proof when it is due.
  EXPECT_EQ(connector.Pump(), peer);
  EXPECT_EQ(TypeOf(relay.Receive()), AddressCheckType::Proof);
  enet_host_destroy(host);
}

}  // namespace
}  // namespace netcode
