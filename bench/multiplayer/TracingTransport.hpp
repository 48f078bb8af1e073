#pragma once
// A transport that hands everything to the one it wraps and, while its trace records, writes a line
// for every message it is given to send: game time in seconds since recording started, the sender's
// name, the channel, the delivery and the payload's size. relay_soak replays such a trace.
//   # seconds sender channel delivery bytes
//   12.017 host 1 unreliable 41

#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "netcode/codec/Clock.hpp"
#include "netcode/transport/Transport.hpp"

namespace bench {

// Shared by the tracing transports of one run: the file, the game's clock and when recording began.
struct TrafficTrace {
  std::ofstream out;
  const netcode::Clock* clock = nullptr;
  std::optional<netcode::TimePoint> since;  // nothing is written before
};

class TracingTransport final : public netcode::Transport {
 public:
  TracingTransport(std::unique_ptr<netcode::Transport> inner, TrafficTrace& trace, std::string sender);

  bool StartServer() override { return inner_->StartServer(); }
  bool StartClient() override { return inner_->StartClient(); }
  bool Send(netcode::PeerId peer, std::uint8_t channel, std::span<const std::uint8_t> payload,
            netcode::Delivery delivery) override;
  std::optional<netcode::TransportEvent> Poll() override { return inner_->Poll(); }
  void DisconnectPeer(netcode::PeerId peer) override { inner_->DisconnectPeer(peer); }
  void Shutdown() override { inner_->Shutdown(); }
  netcode::TransportState State() const override { return inner_->State(); }
  bool IsServer() const override { return inner_->IsServer(); }
  std::uint8_t ChannelCount() const override { return inner_->ChannelCount(); }
  std::string LastError() const override { return inner_->LastError(); }

 private:
  std::unique_ptr<netcode::Transport> inner_;
  TrafficTrace& trace_;
  std::string sender_;
};

}  // namespace bench
