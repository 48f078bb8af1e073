#pragma once
// A flood of raw ENet CONNECT datagrams (52 bytes each, as an ENet client sends them) from UDP sockets
// that never answer what comes back: one socket, or one socket on each of many loopback addresses
// (127.0.0.0/8 is all local, so they stand in for forged sources whose replies land on a victim).
// Counts what it sends and what reaches its sockets. It can also pass the relay's address check first
// (then it stands for real machines that connect and never finish ENet's handshake), and keep passing
// it from many sources at once (machines that hold the relay's half-open entries).

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "netcode/codec/RelayAddressCheck.hpp"

namespace relay::test {

class ConnectFlood {
 public:
  // `sources` sockets: the first on 127.0.0.1, the others on 127.1.x.y.
  ConnectFlood(std::uint16_t relayPort, std::size_t sources) {
    relay_.sin_family = AF_INET;
    relay_.sin_port = htons(relayPort);
    relay_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (std::size_t i = 0; i < sources; ++i) {
      const std::uint32_t host = i == 0 ? INADDR_LOOPBACK : (0x7F010000u + static_cast<std::uint32_t>(i));
      sockets_.push_back(OpenSocket(host));
    }
  }
  // `addresses` loopback addresses from 127.2.0.1 on (none of them 127.0.0.1), `portsPerAddress` sockets
  // on each.
  ConnectFlood(std::uint16_t relayPort, std::size_t addresses, std::size_t portsPerAddress) {
    relay_.sin_family = AF_INET;
    relay_.sin_port = htons(relayPort);
    relay_.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    for (std::size_t a = 0; a < addresses; ++a) {
      const auto host = 0x7F020000u + static_cast<std::uint32_t>(((a / 250) << 8) + (a % 250) + 1);
      for (std::size_t p = 0; p < portsPerAddress; ++p) sockets_.push_back(OpenSocket(host));
    }
  }
  ~ConnectFlood() {
    for (int fd : sockets_) ::close(fd);
  }
  ConnectFlood(const ConnectFlood&) = delete;
  ConnectFlood& operator=(const ConnectFlood&) = delete;

  // Sends `count` CONNECTs, each with a fresh connect id, spread over the sources in turn.
  void Send(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      SendTo(sockets_[next_++ % sockets_.size()], Connect(static_cast<std::uint32_t>(random_())));
    }
  }
  // Asks for a cookie from every socket.
  void SendHellos() {
    const auto hello = netcode::EncodeAddressCheck({netcode::AddressCheckType::Hello, {}});
    for (int fd : sockets_) SendTo(fd, hello);
  }
  // From every socket that has its cookie: the proof, then one CONNECT.
  void SendProofsAndConnects() {
    for (int fd : sockets_) {
      auto cookie = cookies_.find(fd);
      if (cookie == cookies_.end()) continue;
      SendTo(fd, netcode::EncodeAddressCheck({netcode::AddressCheckType::Proof, cookie->second}));
      SendTo(fd, Connect(static_cast<std::uint32_t>(random_())));
    }
  }
  std::size_t Cookies() const { return cookies_.size(); }
  std::size_t Sources() const { return sockets_.size(); }

  // The next `count` datagrams of a flood of completed address checks, over the sources in turn: a proof
  // from a source that has its cookie, else a hello; every eighth round a hello from each, so cookies
  // stay fresh across the relay's changes of secret.
  void SendHandshakes(std::size_t count) {
    const auto hello = netcode::EncodeAddressCheck({netcode::AddressCheckType::Hello, {}});
    for (std::size_t i = 0; i < count; ++i) {
      const bool refresh = (next_ / sockets_.size()) % 8 == 0;
      const int fd = sockets_[next_++ % sockets_.size()];
      const auto cookie = cookies_.find(fd);
      if (cookie == cookies_.end() || refresh) {
        SendTo(fd, hello);
      } else {
        SendTo(fd, netcode::EncodeAddressCheck({netcode::AddressCheckType::Proof, cookie->second}));
      }
    }
  }

  // Reads whatever the relay sent back so far.
  void Drain() {
    std::array<std::uint8_t, 2048> buffer{};
    for (int fd : sockets_) {
      ssize_t got = 0;
      while ((got = ::recv(fd, buffer.data(), buffer.size(), MSG_DONTWAIT)) > 0) {
        bytesReceived_ += static_cast<std::size_t>(got);
        ++datagramsReceived_;
        const std::span<const std::uint8_t> datagram(buffer.data(), static_cast<std::size_t>(got));
        NoteVerify(datagram);
        const auto cookie = netcode::ParseAddressCheck(datagram);
        if (cookie && cookie->type == netcode::AddressCheckType::Cookie) cookies_[fd] = cookie->cookie;
      }
    }
  }

  std::size_t BytesSent() const { return bytesSent_; }
  std::size_t BytesReceived() const { return bytesReceived_; }
  std::size_t DatagramsSent() const { return datagramsSent_; }
  std::size_t DatagramsReceived() const { return datagramsReceived_; }
  // CONNECTs the relay accepted (answered with ENet's VERIFY_CONNECT): each holds one of its peer slots.
  std::size_t SlotsTaken() const { return verified_.size(); }

  // An ENet CONNECT to no peer yet (peer id 0xFFF, with sent time), asking for five channels.
  static std::array<std::uint8_t, 52> Connect(std::uint32_t connectId) {
    std::array<std::uint8_t, 52> d{};
    std::size_t at = 0;
    auto put16 = [&](std::uint16_t v) {
      d[at++] = static_cast<std::uint8_t>(v >> 8);
      d[at++] = static_cast<std::uint8_t>(v);
    };
    auto put32 = [&](std::uint32_t v) {
      put16(static_cast<std::uint16_t>(v >> 16));
      put16(static_cast<std::uint16_t>(v));
    };
    put16(0x8FFF);  // sent-time flag, peer id "none"
    put16(0);       // sent time
    d[at++] = 0x82; // CONNECT, acknowledge wanted
    d[at++] = 0xFF; // channel: none
    put16(1);       // reliable sequence number
    put16(0);       // outgoing peer id
    d[at++] = 0xFF;
    d[at++] = 0xFF;  // session ids
    put32(1392);     // MTU
    put32(32768);    // window
    put32(5);        // channels
    put32(0);
    put32(0);        // bandwidths
    put32(5000);
    put32(2);
    put32(2);  // throttle
    put32(connectId);
    put32(0);  // data
    return d;
  }

 private:
  static int OpenSocket(std::uint32_t host) {
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) throw std::runtime_error("cannot open a UDP socket");
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(host);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
      ::close(fd);
      throw std::runtime_error("cannot bind a UDP socket to a loopback address");
    }
    return fd;
  }

  template <std::size_t N>
  void SendTo(int fd, const std::array<std::uint8_t, N>& datagram) {
    const auto sent =
        ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<const sockaddr*>(&relay_), sizeof relay_);
    if (sent > 0) {
      bytesSent_ += static_cast<std::size_t>(sent);
      ++datagramsSent_;
    }
  }

  void NoteVerify(std::span<const std::uint8_t> d) {
    const std::size_t header = (d.size() >= 1 && (d[0] & 0x80)) ? 4 : 2;
    constexpr std::size_t kConnectIdAt = 40, kVerifyBytes = 44;
    if (d.size() < header + kVerifyBytes || (d[header] & 0x0F) != 3) return;  // VERIFY_CONNECT
    const std::uint8_t* id = d.data() + header + kConnectIdAt;
    verified_.insert((std::uint32_t{id[0]} << 24) | (std::uint32_t{id[1]} << 16) | (std::uint32_t{id[2]} << 8) | id[3]);
  }

  sockaddr_in relay_{};
  std::vector<int> sockets_;
  std::size_t next_ = 0;
  std::mt19937 random_{12345};
  std::size_t bytesSent_ = 0;
  std::size_t bytesReceived_ = 0;
  std::size_t datagramsSent_ = 0;
  std::size_t datagramsReceived_ = 0;
  std::unordered_set<std::uint32_t> verified_;
  std::unordered_map<int, netcode::AddressCookie> cookies_;
};

}  // namespace relay::test
