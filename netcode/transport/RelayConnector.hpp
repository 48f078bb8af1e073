#pragma once
// The client's half of the relay's address check (netcode/codec/RelayAddressCheck.hpp), followed by
// ENet's own connect. The relay lets a CONNECT through only from an address that echoed its cookie, so
// the client first sends Hello from its ENet host's socket, answers the Cookie with Proof and only then
// starts ENet's connect, repeating the proof until ENet is connected (a lost proof would otherwise
// leave ENet's CONNECT unanswered). Until the cookie arrives the connector reads the socket itself:
// ENet would drop the cookie as a datagram it does not know.

#include <cstdint>

#include "netcode/codec/Clock.hpp"
#include "netcode/codec/RelayAddressCheck.hpp"

typedef struct _ENetHost ENetHost;
typedef struct _ENetPeer ENetPeer;
typedef struct _ENetAddress ENetAddress;

namespace netcode {

class RelayConnector {
 public:
  explicit RelayConnector(Clock& clock) : clock_(clock) {}

  // Sends the first Hello from the host's socket. The host must have no peer yet.
  bool Begin(ENetHost* host, const ENetAddress& relay, std::uint8_t channels);
  // Call before servicing the host. Returns the relay peer once ENet's connect has started (from then on
  // the host is serviced as usual), else nullptr: then the host must not be serviced yet.
  ENetPeer* Pump();
  bool Started() const { return host_ != nullptr; }
  // Forgets the attempt (after a failure, or when the host goes).
  void Reset();

 private:
  void ReadCookie();
  void Send(const AddressCheckMessage& message);

  Clock& clock_;
  ENetHost* host_ = nullptr;
  std::uint32_t relayHost_ = 0;  // as ENet holds it (network order)
  std::uint16_t relayPort_ = 0;
  std::uint8_t channels_ = 1;
  ENetPeer* peer_ = nullptr;
  bool connected_ = false;
  AddressCookie cookie_{};
  TimePoint lastSent_{};
};

}  // namespace netcode
