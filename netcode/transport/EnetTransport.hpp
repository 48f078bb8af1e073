#pragma once
// A Transport over ENet to a direct address: a server listens on a port (7777 by default), a client
// connects to an address and port. ENet provides the reliable-ordered and sequenced-unreliable channels.

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

#include "netcode/codec/Clock.hpp"
#include "netcode/transport/EnetLibrary.hpp"
#include "netcode/transport/TransportBase.hpp"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace netcode {

inline constexpr std::uint16_t kDefaultGamePort = 7777;

struct EnetTransportSettings {
  std::string address = "127.0.0.1";  // a client's server; a server's listen address unless listenAddress is set
  std::uint16_t port = kDefaultGamePort;  // 0 for a server: any free port (see BoundPort)
  std::string listenAddress;
  std::uint8_t channels = 2;
  std::size_t maxPeers = 8;
  Duration connectTimeout = std::chrono::seconds(5);
  Duration flushTimeout = std::chrono::seconds(1);  // the longest a shutdown waits for acknowledgements
  Duration peerTimeout = std::chrono::seconds(10);
};

class EnetTransport final : public TransportBase {
 public:
  explicit EnetTransport(EnetTransportSettings settings = {}, Clock& clock = SteadyClock::Instance());
  // Closes at once if still open, waiting at most the flush time-out for pending reliable messages.
  ~EnetTransport() override;

  // The direct address, as the transport's "set connection data" of the design: address, port and an
  // optional separate listen address.
  void SetConnectionData(const std::string& address, std::uint16_t port, const std::string& listenAddress = "");
  const EnetTransportSettings& Settings() const { return settings_; }
  // The port a started server is bound to.
  std::uint16_t BoundPort() const { return boundPort_; }
  // What ENet has sent so far: UDP payload bytes (its headers and acknowledgements included), datagrams.
  std::uint64_t SentBytes() const;
  std::uint64_t SentDatagrams() const;

  bool StartServer() override;
  bool StartClient() override;
  bool Send(PeerId peer, std::uint8_t channel, std::span<const std::uint8_t> payload, Delivery delivery) override;
  void DisconnectPeer(PeerId peer) override;
  std::uint8_t ChannelCount() const override { return settings_.channels; }

 private:
  void Pump() override;
  void StartClosing() override;
  void Close() override;

  EnetLibrary library_;
  EnetTransportSettings settings_;
  Clock& clock_;
  ENetHost* host_ = nullptr;
  std::uint16_t boundPort_ = 0;
  std::map<PeerId, ENetPeer*> peers_;
  PeerId nextPeerId_ = 1;
  TimePoint connectStarted_{};
  TimePoint closeDeadline_{};
};

}  // namespace netcode
