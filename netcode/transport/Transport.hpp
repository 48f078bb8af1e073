#pragma once
// The one interface the networking manager talks to: start as a server (listen) or as a client
// (connect), send on a channel to a peer reliably-ordered or unreliably, poll for events, shut down.
// Implementations: EnetTransport (a direct address), RelayTransport (through the relay service),
// and, for tests only, MemoryTransport in tests/support (in-process, with simulated loss, delay,
// jitter and duplication).
//
// Delivery guarantees, the same for every implementation:
// - Reliable: every message arrives exactly once, in the order sent on its channel.
// - Unreliable: a message may be lost, never arrives twice, and one older than a message already
//   delivered on its channel is dropped (sequenced).
// Peer ids: a client sees the server as kServerPeerId; a server numbers its clients from 1 and never
// reuses a number while it runs.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace netcode {

using PeerId = std::uint32_t;
inline constexpr PeerId kServerPeerId = 0;

enum class Delivery : std::uint8_t { Reliable, Unreliable };

enum class TransportEventType : std::uint8_t {
  Connected,     // a client connected (server), or this client's connection is up
  Disconnected,  // a peer is gone; on a client, the server is gone
  Data,          // a message arrived
  Failure,       // the transport itself failed (could not connect, relay refused, ...); it is closed
};

struct TransportEvent {
  TransportEventType type = TransportEventType::Data;
  PeerId peer = kServerPeerId;
  std::uint8_t channel = 0;
  std::vector<std::uint8_t> payload;
  std::string message;  // for Disconnected and Failure: why
};

enum class TransportState : std::uint8_t {
  Idle,        // not started
  Connecting,  // a client waiting for its connection, or a relay host waiting for its bind
  Running,     // listening (server) or connected (client)
  Closing,     // Shutdown() called: pending reliable messages are still being delivered
  Closed,
};

inline constexpr std::size_t kMaxTransportPayload = 16 * 1024;

class Transport {
 public:
  virtual ~Transport() = default;

  // Start with the settings given to the implementation beforehand; false if it cannot start at once
  // (a bind that fails, settings missing). Later failures come as a Failure event.
  virtual bool StartServer() = 0;
  virtual bool StartClient() = 0;

  // False when the transport is not running, the peer is unknown, the channel is out of range or the
  // payload is above kMaxTransportPayload.
  virtual bool Send(PeerId peer, std::uint8_t channel, std::span<const std::uint8_t> payload,
                    Delivery delivery) = 0;

  // Does the transport's work and returns the next event, or nothing when there is none left.
  virtual std::optional<TransportEvent> Poll() = 0;

  // Server: close one client's connection after its pending reliable messages.
  virtual void DisconnectPeer(PeerId peer) = 0;

  // Starts closing: pending reliable messages are delivered first (within a bounded time), then the
  // connections close. Keep calling Poll() until State() is Closed; no events are reported meanwhile.
  virtual void Shutdown() = 0;

  virtual TransportState State() const = 0;
  virtual bool IsServer() const = 0;
  virtual std::uint8_t ChannelCount() const = 0;
  virtual std::string LastError() const = 0;
};

}  // namespace netcode
