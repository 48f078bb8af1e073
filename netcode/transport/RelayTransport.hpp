#pragma once
// A Transport through the relay service: host and client each hold one ENet connection to the relay
// (opened after the relay's address check, see RelayConnector), claim their places in the allocation
// with a bind, and the relay forwards packets between the host and the allocation's joined clients.
// The host sees each client under the relay's peer id for it. Channels and delivery are kept hop by
// hop, so reliable messages stay reliable and in order.

#include <set>
#include <string>

#include "netcode/codec/Clock.hpp"
#include "netcode/transport/EnetLibrary.hpp"
#include "netcode/transport/RelayConnector.hpp"
#include "netcode/transport/RelayServerData.hpp"
#include "netcode/transport/TransportBase.hpp"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;

namespace netcode {

struct RelayTransportSettings {
  std::uint8_t channels = 2;
  Duration connectTimeout = std::chrono::seconds(5);  // to reach the relay and be bound
  Duration flushTimeout = std::chrono::seconds(1);
  Duration peerTimeout = std::chrono::seconds(10);
};

// The relay's ENet channel 0 carries control messages; data channel c travels on ENet channel c + 1.
inline constexpr std::uint8_t kRelayControlChannel = 0;
inline constexpr std::uint8_t kRelayMaxDataChannels = 4;

class RelayTransport final : public TransportBase {
 public:
  explicit RelayTransport(RelayTransportSettings settings = {}, Clock& clock = SteadyClock::Instance());
  ~RelayTransport() override;

  // The transport's "set relay server data" of the design.
  void SetRelayServerData(const RelayServerData& data) { data_ = data; }
  const RelayServerData& ServerData() const { return data_; }

  // StartServer needs host data, StartClient a joined client's.
  bool StartServer() override;
  bool StartClient() override;
  bool Send(PeerId peer, std::uint8_t channel, std::span<const std::uint8_t> payload, Delivery delivery) override;
  void DisconnectPeer(PeerId peer) override;
  std::uint8_t ChannelCount() const override { return settings_.channels; }

 private:
  bool Start(bool asHost);
  void Pump() override;
  void StartClosing() override;
  void HandleControl(std::span<const std::uint8_t> bytes);
  void HandleData(std::uint8_t enetChannel, std::span<const std::uint8_t> bytes);
  void SendControl(const std::vector<std::uint8_t>& bytes);
  void Close() override;

  EnetLibrary library_;
  RelayTransportSettings settings_;
  Clock& clock_;
  RelayServerData data_;
  ENetHost* host_ = nullptr;
  RelayConnector connector_;
  ENetPeer* relay_ = nullptr;  // once the relay has seen this address receive, and ENet is connecting
  bool connected_ = false;
  std::set<PeerId> peers_;
  TimePoint connectStarted_{};
  TimePoint closeDeadline_{};
};

}  // namespace netcode
