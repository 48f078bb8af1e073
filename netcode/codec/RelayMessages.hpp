#pragma once
// The messages between a player and the relay service (relay/): sign-in and allocation requests with
// their answers on a control connection, and on a data connection the bind that claims a place in an
// allocation, forwarded packets and the host's notices of clients joining and leaving.

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "netcode/codec/Decoded.hpp"
#include "netcode/codec/MessageHeader.hpp"

namespace netcode {

inline constexpr std::size_t kMaxTokenBytes = 256;
inline constexpr std::size_t kMaxIdBytes = 64;
inline constexpr std::size_t kMaxJoinCodeBytes = 32;
inline constexpr std::size_t kMaxConnectionDataBytes = 64;
inline constexpr std::size_t kMaxRegionBytes = 32;
inline constexpr std::size_t kMaxNodeAddressBytes = 64;
// A sign-in request carries this much zero padding, so that no answer of the relay is larger than the
// request it answers (the relay cannot be used to amplify traffic).
inline constexpr std::size_t kSignInPaddingBytes = 200;

enum class RelayRequestType : std::uint8_t { SignIn = 1, CreateAllocation = 2, GetJoinCode = 3, JoinAllocation = 4 };

enum class RelayStatus : std::uint8_t {
  Ok = 0,
  Unauthorized = 1,      // no valid session token
  NotFound = 2,          // no such allocation or join code (or it expired)
  Full = 3,              // the allocation admits no more peers
  LimitExceeded = 4,     // an abuse limit: too many failed joins, allocations, requests
  InvalidArgument = 5,   // for example maxConnections out of range
  HostNotConnected = 6,  // a client bound before the host did
  Internal = 7,
  Unavailable = 8,       // the nodes' shared store does not answer: try again shortly
  Moved = 9,             // another node holds the join code: ask it (nodeAddress)
};

std::string_view ToString(RelayStatus status);

// Why the relay closes a connection (ENet's disconnect data).
enum class RelayCloseReason : std::uint32_t {
  HostLeft = 1,           // the allocation ended with its host
  AllocationExpired = 2,  // never used in time
  Kicked = 3,             // the host disconnected this client
  Abuse = 4,              // too many malformed messages, or reliable traffic over the rate limit
  Shutdown = 5,           // the relay is stopping
};

// For logs; 0 (a peer's own plain disconnect) and unknown values have words too.
std::string_view DescribeRelayClose(std::uint32_t reason);

// The fields used depend on the type: SignIn has only the padding; CreateAllocation the token,
// maxConnections and region; GetJoinCode the token and allocationId; JoinAllocation the token and joinCode.
struct RelayRequest {
  std::uint32_t requestId = 0;
  RelayRequestType type = RelayRequestType::SignIn;
  std::string token;
  std::uint32_t maxConnections = 0;
  std::string region;
  std::string allocationId;
  std::string joinCode;
  bool operator==(const RelayRequest&) const = default;
};

// The body is present only when status is Ok: SignIn gives playerId and token; CreateAllocation gives
// allocationId, connectionData and region; GetJoinCode the joinCode; JoinAllocation the allocationId,
// connectionData and hostConnectionData. A JoinAllocation answered Moved carries the nodeAddress
// ("HOST:PORT") of the node that holds the code.
struct RelayResponse {
  std::uint32_t requestId = 0;
  RelayRequestType type = RelayRequestType::SignIn;
  RelayStatus status = RelayStatus::Ok;
  std::string playerId;
  std::string token;
  std::string allocationId;
  std::vector<std::uint8_t> connectionData;
  std::vector<std::uint8_t> hostConnectionData;
  std::string region;
  std::string joinCode;
  std::string nodeAddress;
  bool operator==(const RelayResponse&) const = default;
};

struct RelayBind {
  std::string token;
  std::string allocationId;
  std::vector<std::uint8_t> connectionData;  // the host's or the joined client's own
  bool operator==(const RelayBind&) const = default;
};

struct RelayBindResult {
  RelayStatus status = RelayStatus::Ok;
  bool isHost = false;
  std::uint32_t peerId = 0;  // this connection's id inside the allocation; the host's is 0
  bool operator==(const RelayBindResult&) const = default;
};

// Host to relay: peer is the target client. Relay to host: peer is the sending client. Between a client
// and the relay: peer is 0 (the host). The payload runs to the end of the message.
struct RelayData {
  std::uint32_t peer = 0;
  std::vector<std::uint8_t> payload;
  bool operator==(const RelayData&) const = default;
};

struct RelayPeerJoined {
  std::uint32_t peer = 0;
  bool operator==(const RelayPeerJoined&) const = default;
};

struct RelayPeerLeft {
  std::uint32_t peer = 0;
  bool operator==(const RelayPeerLeft&) const = default;
};

using RelayMessage =
    std::variant<RelayRequest, RelayResponse, RelayBind, RelayBindResult, RelayData, RelayPeerJoined, RelayPeerLeft>;

bool EncodeRelayMessage(const RelayMessage& message, ByteWriter& writer);
std::vector<std::uint8_t> EncodeRelayMessage(const RelayMessage& message);
Decoded<RelayMessage> DecodeRelayMessage(std::span<const std::uint8_t> bytes);

// The forwarding fast path: no copy of the payload.
void WriteRelayData(ByteWriter& writer, std::uint32_t peer, std::span<const std::uint8_t> payload);
struct RelayDataView {
  std::uint32_t peer = 0;
  std::span<const std::uint8_t> payload;
};
Decoded<RelayDataView> ReadRelayData(std::span<const std::uint8_t> bytes);

}  // namespace netcode
