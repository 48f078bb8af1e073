/*
 * Drives a RelayService by direct calls, so a test sees each answer at once and moves time by
 * hand. The request helpers fill in a message, encode it and hand it over as a packet on channel
 * 0; what the service sends lands in the outbox, where the replies to the calling connection are
 * picked out and decoded. The sent packets are cleared at each such call, while closes and match
 * flags pile up for the fixture's life.
 */
#pragma once
// A relay service with a hand-driven clock and an outbox that records what it would send.

#include <map>
#include <vector>

#include "netcode/codec/RelayMessages.hpp"
#include "relay/RelayService.hpp"

namespace relay::test {

struct Sent {
  ConnectionId to;
  std::uint8_t channel;
  bool reliable;
  std::vector<std::uint8_t> bytes;
};

class RecordingOutbox final : public RelayOutbox {
 public:
  void Send(ConnectionId to, std::uint8_t channel, bool reliable, std::span<const std::uint8_t> bytes) override {
    // Copies the bytes, because a span does not own them and the record outlives this call.
    sent.push_back({to, channel, reliable, {bytes.begin(), bytes.end()}});
  }
  // Only records the close and does not call OnDisconnect, so a test that needs the departure
  // makes that call itself.
  void Close(ConnectionId who, CloseReason reason) override { closed[who] = reason; }
  void SetInMatch(ConnectionId who, bool now) override { inMatch[who] = now; }
  std::vector<Sent> sent;
  std::map<ConnectionId, CloseReason> closed;
  std::map<ConnectionId, bool> inMatch;
};

inline RelayConfig TestConfig() {
  RelayConfig config;
  config.signingKey.fill(7);
  // Wall time stands still however far the ManualClock is advanced; the token tests use this same
  // number.
  config.wallSeconds = [] { return std::int64_t{1'800'000'000}; };
  return config;
}

struct RelayFixture {
  // The clock and outbox stay declared above the service: members are built in declaration order,
  // and the service is constructed from both.
  netcode::ManualClock clock;
  RecordingOutbox outbox;
  RelayService service;
  std::uint32_t nextRequest = 1;

  explicit RelayFixture(RelayConfig config = TestConfig(), JoinCodeDirectory* directory = nullptr)
      : service(std::move(config), clock, outbox, directory) {}

  // Connections made without an address share the default one, and with it the limits counted per
  // address.
  void Connect(ConnectionId id, std::uint32_t address = 0x0100007F) { service.OnConnect(id, address); }

  // Sends a control message and returns what came back to that connection (if anything).
  std::vector<Sent> Control(ConnectionId id, const netcode::RelayMessage& message) {
    return Raw(id, 0, netcode::EncodeRelayMessage(message));
  }
  // Clears the sent packets first, so the result holds only what this packet caused. Packets to
  // other connections are left out of the result but stay in outbox.sent for the test to inspect.
  std::vector<Sent> Raw(ConnectionId id, std::uint8_t channel, const std::vector<std::uint8_t>& bytes) {
    outbox.sent.clear();
    service.OnPacket(id, channel, true, bytes);
    std::vector<Sent> replies;
    for (auto& s : outbox.sent) {
      if (s.to == id) replies.push_back(s);
    }
    return replies;
  }

  // Overwrites the request's id with the next number, which is why the helpers below pass 0. No
  // reply, or more than one, comes back as Internal, so a dropped request shows up as a failed
  // status check.
  netcode::RelayResponse Request(ConnectionId id, netcode::RelayRequest request) {
    request.requestId = nextRequest++;
    const auto replies = Control(id, request);
    if (replies.size() != 1) return netcode::RelayResponse{0, request.type, netcode::RelayStatus::Internal};
    auto decoded = netcode::DecodeRelayMessage(replies[0].bytes);
    return std::get<netcode::RelayResponse>(decoded.Value());
  }

  netcode::RelayResponse SignIn(ConnectionId id) {
    return Request(id, netcode::RelayRequest{0, netcode::RelayRequestType::SignIn});
  }
  netcode::RelayResponse Create(ConnectionId id, const std::string& token, std::uint32_t maxConnections = 1) {
    netcode::RelayRequest r{0, netcode::RelayRequestType::CreateAllocation};
    r.token = token;
    r.maxConnections = maxConnections;
    return Request(id, r);
  }
  netcode::RelayResponse Code(ConnectionId id, const std::string& token, const std::string& allocationId) {
    netcode::RelayRequest r{0, netcode::RelayRequestType::GetJoinCode};
    r.token = token;
    r.allocationId = allocationId;
    return Request(id, r);
  }
  netcode::RelayResponse Join(ConnectionId id, const std::string& token, const std::string& code) {
    netcode::RelayRequest r{0, netcode::RelayRequestType::JoinAllocation};
    r.token = token;
    r.joinCode = code;
    return Request(id, r);
  }
  // Binding may bring the connection other messages too, so this searches the replies for the bind
  // result; without one it returns Internal.
  netcode::RelayBindResult Bind(ConnectionId id, const std::string& token, const std::string& allocationId,
                                const std::vector<std::uint8_t>& connectionData) {
    const auto replies = Control(id, netcode::RelayBind{token, allocationId, connectionData});
    for (const auto& reply : replies) {
      auto decoded = netcode::DecodeRelayMessage(reply.bytes);
      if (decoded && std::holds_alternative<netcode::RelayBindResult>(decoded.Value())) {
        return std::get<netcode::RelayBindResult>(decoded.Value());
      }
    }
    return {netcode::RelayStatus::Internal, false, 0};
  }
};

}  // namespace relay::test
