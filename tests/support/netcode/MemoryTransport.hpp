#pragma once
// A Transport on a MemoryNetwork. The network may lose, duplicate, delay and reorder datagrams, so this
// transport does its own connection handshake, keep-alives and time-outs, sequenced unreliable
// delivery, and reliable-ordered delivery (ReliableChannel) per channel. All timing follows the
// network's clock, so a test steps time instead of sleeping.

#include <map>
#include <memory>
#include <set>
#include <string>

#include "netcode/codec/ByteReader.hpp"
#include "netcode/transport/ReliableChannel.hpp"
#include "netcode/transport/TransportBase.hpp"
#include "support/netcode/MemoryNetwork.hpp"

namespace netcode {

struct MemoryTransportSettings {
  std::string address;        // this endpoint's name on the network
  std::string serverAddress;  // a client's server
  std::uint8_t channels = 2;
  std::size_t maxPeers = 8;
  Duration connectInterval = std::chrono::milliseconds(250);
  Duration connectTimeout = std::chrono::seconds(5);
  Duration keepAliveInterval = std::chrono::milliseconds(500);
  Duration peerTimeout = kPeerTimeout;
  Duration flushTimeout = std::chrono::seconds(5);  // the longest a shutdown waits for acknowledgements
  std::uint32_t maxSendCount = 40;                  // a message sent this often unacknowledged ends the link
  std::size_t window = 256;
};

class MemoryTransport final : public TransportBase {
 public:
  MemoryTransport(MemoryNetwork& network, MemoryTransportSettings settings);
  ~MemoryTransport() override;

  bool StartServer() override;
  bool StartClient() override;
  bool Send(PeerId peer, std::uint8_t channel, std::span<const std::uint8_t> payload, Delivery delivery) override;
  void DisconnectPeer(PeerId peer) override;
  std::uint8_t ChannelCount() const override { return settings_.channels; }

  std::uint64_t Retransmissions() const;

 private:
  struct Peer {
    PeerId id = 0;
    std::string address;
    std::uint64_t nonce = 0;
    TimePoint lastReceived{};
    TimePoint lastSent{};
    std::vector<ReliableSender> senders;
    std::vector<ReliableReceiver> receivers;
    std::vector<std::uint32_t> unreliableOut;
    std::vector<std::int64_t> unreliableIn;  // the newest sequence delivered per channel, -1 for none
    bool closing = false;                    // flushing, then a disconnect
    bool reportOnClose = false;              // a DisconnectPeer, which ends with a Disconnected event
    TimePoint closeDeadline{};
  };

  void Pump() override;
  void StartClosing() override;
  void HandleDatagram(const std::string& from, std::span<const std::uint8_t> bytes);
  void HandlePeerPacket(Peer& peer, std::uint8_t type, ByteReader& reader);
  void ServiceClientConnect();
  void ServicePeer(Peer& peer);
  void SendDatagram(Peer& peer, std::vector<std::uint8_t> bytes);
  void SendControl(const std::string& to, std::uint8_t type, std::uint64_t nonce);
  Peer& AddPeer(PeerId id, const std::string& address, std::uint64_t nonce);
  void RemovePeer(PeerId id, bool notify, const std::string& reason);
  Peer* FindByAddress(const std::string& address);
  void Close() override;

  MemoryNetwork& network_;
  MemoryTransportSettings settings_;
  std::map<PeerId, Peer> peers_;
  PeerId nextPeerId_ = 1;
  std::uint64_t clientNonce_ = 0;
  TimePoint connectStarted_{};
  TimePoint lastConnectSent_{};
  std::uint64_t closedRetransmissions_ = 0;
  std::set<std::uint64_t> closedNonces_;
};

}  // namespace netcode
