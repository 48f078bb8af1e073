/*
 * Forwards each message to the wrapped transport first and, when it was taken and recording is on,
 * adds its line to the trace that the run's transports share.
 */
#include "TracingTransport.hpp"

#include <chrono>
#include <cstdio>

namespace bench {

TracingTransport::TracingTransport(std::unique_ptr<netcode::Transport> inner, TrafficTrace& trace, std::string sender)
    : inner_(std::move(inner)), trace_(trace), sender_(std::move(sender)) {}

bool TracingTransport::Send(netcode::PeerId peer, std::uint8_t channel, std::span<const std::uint8_t> payload,
                            netcode::Delivery delivery) {
  const bool sent = inner_->Send(peer, channel, payload, delivery);
  // Only what the transport took: a refused message never reaches the wire.
  if (!sent || !trace_.since) return sent;
  // The trace's clock must be set before since is, as only since is tested above.
  const double seconds = std::chrono::duration<double>(trace_.clock->Now() - *trace_.since).count();
  char line[96];
  std::snprintf(line, sizeof line, "%.3f %s %u %s %zu\n", seconds, sender_.c_str(), static_cast<unsigned>(channel),
                delivery == netcode::Delivery::Reliable ? "reliable" : "unreliable", payload.size());
  trace_.out << line;
  return sent;
}

}  // namespace bench
