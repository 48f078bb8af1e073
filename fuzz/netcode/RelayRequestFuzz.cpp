// Fuzzes the relay's request parser and handler. Each run sets up a relay with a host and a client
// signed in and bound to one allocation (connections 2 and 4; 1 and 3 are their control connections,
// 5 a stranger), then feeds it packets, each [connection][channel and flags][length][bytes].
// Invariants: no crash, and no answer on the control channel is larger than the packet it answers.

#include <cstdint>
#include <cstdlib>
#include <map>
#include <span>
#include <vector>

#include "netcode/codec/RelayMessages.hpp"
#include "relay/RelayService.hpp"

using namespace netcode;
using namespace relay;

namespace {

// Keeps the newest packet sent to each connection, so that Ask can read an answer once OnPacket
// returns.
class Outbox final : public RelayOutbox {
 public:
  void Send(ConnectionId to, std::uint8_t, bool, std::span<const std::uint8_t> bytes) override {
    // Only packets back to the watched connection are measured; what the service sends to others
    // may be of any size.
    if (checking && to == watched && bytes.size() > largestAllowed) std::abort();
    last[to].assign(bytes.begin(), bytes.end());
  }
  void Close(ConnectionId, CloseReason) override {}
  void SetInMatch(ConnectionId, bool) override {}

  bool checking = false;
  ConnectionId watched = 0;
  std::size_t largestAllowed = 0;
  std::map<ConnectionId, std::vector<std::uint8_t>> last;
};

// Sends on channel 0 and reads the answer from the outbox, so the service must answer before
// OnPacket returns. An answer of another type aborts, since the later setup steps build on its
// fields.
template <class T>
T Ask(RelayService& service, Outbox& outbox, ConnectionId id, const RelayMessage& message) {
  service.OnPacket(id, 0, true, EncodeRelayMessage(message));
  auto decoded = DecodeRelayMessage(outbox.last[id]);
  if (!decoded || !std::holds_alternative<T>(decoded.Value())) std::abort();
  return std::get<T>(decoded.Value());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ManualClock clock;
  Outbox outbox;
  RelayConfig config;
  config.signingKey.fill(7);
  config.wallSeconds = [] { return std::int64_t{1'800'000'000}; };
  RelayService service(config, clock, outbox);
  // The id goes into the top byte, so each connection has its own address: id 1 gives 0x0200007F.
  for (ConnectionId id = 1; id <= 5; ++id) service.OnConnect(id, 0x0100007F + (id << 24));

  const auto host = Ask<RelayResponse>(service, outbox, 1, RelayRequest{1, RelayRequestType::SignIn});
  const auto client = Ask<RelayResponse>(service, outbox, 3, RelayRequest{2, RelayRequestType::SignIn});
  const auto allocation = Ask<RelayResponse>(
      service, outbox, 1, RelayRequest{3, RelayRequestType::CreateAllocation, host.token, 2, "", "", ""});
  // Order matters: the join needs this code, and the binds below need the tokens and connection
  // data.
  const auto code = Ask<RelayResponse>(
      service, outbox, 1, RelayRequest{4, RelayRequestType::GetJoinCode, host.token, 0, "", allocation.allocationId, ""});
  const auto joined = Ask<RelayResponse>(
      service, outbox, 3, RelayRequest{5, RelayRequestType::JoinAllocation, client.token, 0, "", "", code.joinCode});
  Ask<RelayBindResult>(service, outbox, 2, RelayBind{host.token, allocation.allocationId, allocation.connectionData});
  Ask<RelayBindResult>(service, outbox, 4, RelayBind{client.token, allocation.allocationId, joined.connectionData});

  outbox.checking = true;
  std::size_t at = 0;
  while (at + 3 <= size) {
    const ConnectionId connection = 1 + data[at] % 5;
    const std::uint8_t flags = data[at + 1];
    // A length byte of 200 with 10 bytes left takes 10; the loop condition keeps the subtraction
    // from wrapping.
    const std::size_t length = std::min<std::size_t>(data[at + 2], size - at - 3);
    const std::span<const std::uint8_t> packet(data + at + 3, length);
    at += 3 + length;
    // The channel comes from the whole byte, flag bits included: 0x18 is 24, so channel 0 with a
    // disconnect afterwards.
    const std::uint8_t channel = flags % 6;
    // No connection has id 0, so on other channels nothing is measured.
    outbox.watched = channel == 0 ? connection : 0;
    outbox.largestAllowed = packet.size();
    service.OnPacket(connection, channel, (flags & 0x80) != 0, packet);
    if (flags & 0x40) clock.Advance(std::chrono::seconds(7));
    if (flags & 0x20) service.Tick();
    // The id is never connected again, so later packets from it reach the service after its
    // disconnect.
    if ((flags & 0x18) == 0x18) service.OnDisconnect(connection);
  }
  return 0;
}
