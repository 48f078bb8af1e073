/*
 * Turns the relay's messages into bytes and back. Encoding picks the kind from the variant's
 * alternative, writes the header and then the WriteBody overload for that type; decoding checks
 * the header, lets ReadBody fill the matching struct and demands that no byte is left. Fields
 * carry no tags, so each writer and its reader must agree on order, caps and conditions. Errors
 * collect in the ByteWriter or ByteReader, which is why most steps go unchecked until the end.
 * RelayData has a second path that leaves the payload where it is and must keep the same layout.
 */
#include "netcode/codec/RelayMessages.hpp"

#include <algorithm>

#include "netcode/codec/MessageFraming.hpp"
#include "netcode/codec/Overloaded.hpp"

namespace netcode {

namespace {

// The bounds are the first and last RelayRequestType, SignIn (1) and JoinAllocation (4). A type
// added to the enum is refused by both readers until the upper bound is raised.
bool IsRequestType(std::uint8_t raw) { return raw >= 1 && raw <= 4; }
// Relies on the statuses running without gaps from 0 up to Moved as the last one; a status added
// after Moved would be refused on reading.
bool IsStatus(std::uint8_t raw) { return raw <= static_cast<std::uint8_t>(RelayStatus::Moved); }

// The id and type come first for every request, and the type alone decides which fields follow.
// Fields that the type does not use are dropped without an error.
void WriteBody(ByteWriter& w, const RelayRequest& m) {
  w.WriteVarU32(m.requestId);
  w.WriteU8(static_cast<std::uint8_t>(m.type));
  switch (m.type) {
    case RelayRequestType::SignIn: {
      const std::vector<std::uint8_t> padding(kSignInPaddingBytes, 0);
      w.WriteBytes(padding, kSignInPaddingBytes);
      break;
    }
    case RelayRequestType::CreateAllocation:
      w.WriteString(m.token, kMaxTokenBytes);
      w.WriteVarU32(m.maxConnections);
      w.WriteString(m.region, kMaxRegionBytes);
      break;
    case RelayRequestType::GetJoinCode:
      w.WriteString(m.token, kMaxTokenBytes);
      w.WriteString(m.allocationId, kMaxIdBytes);
      break;
    case RelayRequestType::JoinAllocation:
      w.WriteString(m.token, kMaxTokenBytes);
      w.WriteString(m.joinCode, kMaxJoinCodeBytes);
      break;
    // An enum variable can hold a number outside its enumerators, so such a type fails the writer
    // instead of sending a request without a body.
    default: w.Fail(CodecError::BadValue);
  }
}

void WriteBody(ByteWriter& w, const RelayResponse& m) {
  w.WriteVarU32(m.requestId);
  w.WriteU8(static_cast<std::uint8_t>(m.type));
  w.WriteU8(static_cast<std::uint8_t>(m.status));
  // This must stay ahead of the return below, since Moved is itself not Ok. A Moved answer is id,
  // type, status 9 and the address; a NotFound answer ends right after status 2.
  if (m.status == RelayStatus::Moved) w.WriteString(m.nodeAddress, kMaxNodeAddressBytes);
  if (m.status != RelayStatus::Ok) return;
  switch (m.type) {
    case RelayRequestType::SignIn:
      w.WriteString(m.playerId, kMaxIdBytes);
      w.WriteString(m.token, kMaxTokenBytes);
      break;
    case RelayRequestType::CreateAllocation:
      w.WriteString(m.allocationId, kMaxIdBytes);
      w.WriteBytes(m.connectionData, kMaxConnectionDataBytes);
      w.WriteString(m.region, kMaxRegionBytes);
      break;
    case RelayRequestType::GetJoinCode: w.WriteString(m.joinCode, kMaxJoinCodeBytes); break;
    case RelayRequestType::JoinAllocation:
      w.WriteString(m.allocationId, kMaxIdBytes);
      w.WriteBytes(m.connectionData, kMaxConnectionDataBytes);
      // Both blocks have the same form and cap, so swapping them here or in ReadResponse would
      // still decode, with the client's and the host's data exchanged.
      w.WriteBytes(m.hostConnectionData, kMaxConnectionDataBytes);
      break;
    default: w.Fail(CodecError::BadValue);
  }
}

void WriteBody(ByteWriter& w, const RelayBind& m) {
  w.WriteString(m.token, kMaxTokenBytes);
  w.WriteString(m.allocationId, kMaxIdBytes);
  w.WriteBytes(m.connectionData, kMaxConnectionDataBytes);
}

void WriteBody(ByteWriter& w, const RelayBindResult& m) {
  w.WriteU8(static_cast<std::uint8_t>(m.status));
  w.WriteBool(m.isHost);
  w.WriteVarU32(m.peerId);
}

void WriteBody(ByteWriter& w, const RelayData& m) {
  w.WriteVarU32(m.peer);
  // The payload has no length prefix, so it has to be the last field: the reader takes everything
  // up to the end of the message.
  w.WriteRaw(m.payload);
}

void WriteBody(ByteWriter& w, const RelayPeerJoined& m) { w.WriteVarU32(m.peer); }
void WriteBody(ByteWriter& w, const RelayPeerLeft& m) { w.WriteVarU32(m.peer); }

// There is no catch-all lambda, so an alternative added to RelayMessage does not compile until it
// is given a kind here.
MessageKind KindOf(const RelayMessage& message) {
  return std::visit(Overloaded{
                        [](const RelayRequest&) { return MessageKind::RelayRequest; },
                        [](const RelayResponse&) { return MessageKind::RelayResponse; },
                        [](const RelayBind&) { return MessageKind::RelayBind; },
                        [](const RelayBindResult&) { return MessageKind::RelayBindResult; },
                        [](const RelayData&) { return MessageKind::RelayData; },
                        [](const RelayPeerJoined&) { return MessageKind::RelayPeerJoined; },
                        [](const RelayPeerLeft&) { return MessageKind::RelayPeerLeft; },
                    },
                    message);
}

RelayRequest ReadRequest(ByteReader& r) {
  RelayRequest m;
  m.requestId = r.ReadVarU32();
  const std::uint8_t type = r.ReadU8();
  // A failed read returns 0, so the type is judged only once it is known to have been read.
  if (!r.Ok()) return m;
  if (!IsRequestType(type)) {
    r.Fail(CodecError::BadValue);
    return m;
  }
  m.type = static_cast<RelayRequestType>(type);
  switch (m.type) {
    case RelayRequestType::SignIn: {
      const std::vector<std::uint8_t> padding = r.ReadBytes(kSignInPaddingBytes);
      // The cap in ReadBytes refuses a longer block; this refuses a shorter one, such as 199
      // bytes, and any non-zero byte. Without it a sender could skip the padding and get an answer
      // larger than its request.
      if (r.Ok() && (padding.size() != kSignInPaddingBytes ||
                     std::any_of(padding.begin(), padding.end(), [](std::uint8_t b) { return b != 0; }))) {
        r.Fail(CodecError::BadValue);
      }
      break;
    }
    case RelayRequestType::CreateAllocation:
      m.token = r.ReadString(kMaxTokenBytes);
      m.maxConnections = r.ReadVarU32();
      m.region = r.ReadString(kMaxRegionBytes);
      break;
    case RelayRequestType::GetJoinCode:
      m.token = r.ReadString(kMaxTokenBytes);
      m.allocationId = r.ReadString(kMaxIdBytes);
      break;
    case RelayRequestType::JoinAllocation:
      m.token = r.ReadString(kMaxTokenBytes);
      m.joinCode = r.ReadString(kMaxJoinCodeBytes);
      break;
  }
  return m;
}

RelayResponse ReadResponse(ByteReader& r) {
  RelayResponse m;
  m.requestId = r.ReadVarU32();
  const std::uint8_t type = r.ReadU8();
  const std::uint8_t status = r.ReadU8();
  // One check covers all three reads. It has to come before the status is used, because a missing
  // status byte reads as 0, which is the number of Ok.
  if (!r.Ok()) return m;
  if (!IsRequestType(type) || !IsStatus(status)) {
    r.Fail(CodecError::BadValue);
    return m;
  }
  m.type = static_cast<RelayRequestType>(type);
  m.status = static_cast<RelayStatus>(status);
  if (m.status == RelayStatus::Moved) m.nodeAddress = r.ReadString(kMaxNodeAddressBytes);
  if (m.status != RelayStatus::Ok) return m;
  switch (m.type) {
    case RelayRequestType::SignIn:
      m.playerId = r.ReadString(kMaxIdBytes);
      m.token = r.ReadString(kMaxTokenBytes);
      break;
    case RelayRequestType::CreateAllocation:
      m.allocationId = r.ReadString(kMaxIdBytes);
      m.connectionData = r.ReadBytes(kMaxConnectionDataBytes);
      m.region = r.ReadString(kMaxRegionBytes);
      break;
    case RelayRequestType::GetJoinCode: m.joinCode = r.ReadString(kMaxJoinCodeBytes); break;
    case RelayRequestType::JoinAllocation:
      m.allocationId = r.ReadString(kMaxIdBytes);
      m.connectionData = r.ReadBytes(kMaxConnectionDataBytes);
      m.hostConnectionData = r.ReadBytes(kMaxConnectionDataBytes);
      break;
  }
  return m;
}

RelayMessage ReadBody(ByteReader& r, MessageKind kind) {
  // Starts out as an empty RelayRequest, the variant's first alternative. An unsupported kind
  // returns it unchanged, but the reader has failed by then and ReadFramed returns the error
  // instead.
  RelayMessage message;
  switch (kind) {
    case MessageKind::RelayRequest: message = ReadRequest(r); break;
    case MessageKind::RelayResponse: message = ReadResponse(r); break;
    case MessageKind::RelayBind: {
      RelayBind m;
      m.token = r.ReadString(kMaxTokenBytes);
      m.allocationId = r.ReadString(kMaxIdBytes);
      m.connectionData = r.ReadBytes(kMaxConnectionDataBytes);
      message = std::move(m);
      break;
    }
    case MessageKind::RelayBindResult: {
      RelayBindResult m;
      const std::uint8_t status = r.ReadU8();
      if (r.Ok() && !IsStatus(status)) r.Fail(CodecError::BadValue);
      // After a failure the cast may give a value with no enumerator and the reads below give
      // zeros; none of it reaches the caller, as the reader stays failed.
      m.status = static_cast<RelayStatus>(status);
      m.isHost = r.ReadBool();
      m.peerId = r.ReadVarU32();
      message = m;
      break;
    }
    case MessageKind::RelayData: {
      RelayData m;
      m.peer = r.ReadVarU32();
      const auto rest = r.ReadRest();
      // Copies the bytes, so the decoded message owns its payload and may outlive the input
      // buffer.
      m.payload.assign(rest.begin(), rest.end());
      message = std::move(m);
      break;
    }
    case MessageKind::RelayPeerJoined: message = RelayPeerJoined{r.ReadVarU32()}; break;
    case MessageKind::RelayPeerLeft: message = RelayPeerLeft{r.ReadVarU32()}; break;
    // Also reached by the kinds that game peers exchange, such as Rpc, which are valid in a header
    // but have no relay body.
    default: r.Fail(CodecError::UnknownKind); break;
  }
  return message;
}

}  // namespace

std::string_view ToString(RelayStatus status) {
  switch (status) {
    case RelayStatus::Ok: return "ok";
    case RelayStatus::Unauthorized: return "unauthorized";
    case RelayStatus::NotFound: return "not found";
    case RelayStatus::Full: return "allocation full";
    case RelayStatus::LimitExceeded: return "limit exceeded";
    case RelayStatus::InvalidArgument: return "invalid argument";
    case RelayStatus::HostNotConnected: return "host not connected";
    case RelayStatus::Internal: return "internal error";
    case RelayStatus::Unavailable: return "the relay's shared store is unavailable, try again shortly";
    case RelayStatus::Moved: return "held by another relay node";
  }
  // Reached by numbers outside the enum, since the switch has no default.
  return "unknown status";
}

std::string_view DescribeRelayClose(std::uint32_t reason) {
  switch (static_cast<RelayCloseReason>(reason)) {
    case RelayCloseReason::HostLeft: return "the host left";
    case RelayCloseReason::AllocationExpired: return "the allocation expired";
    case RelayCloseReason::Kicked: return "the host removed this player";
    case RelayCloseReason::Abuse: return "closed for abuse (malformed or too much traffic)";
    case RelayCloseReason::Shutdown: return "the relay is stopping";
  }
  // No enumerator has the value 0, so it gets past the switch like an unknown number such as 6,
  // and is told apart here.
  return reason == 0 ? "no reason given" : "unknown reason";
}

// On false the writer may already hold the header and part of the body, so its bytes must not be
// sent.
bool EncodeRelayMessage(const RelayMessage& message, ByteWriter& writer) {
  return WriteFramed(writer, KindOf(message), message, [&](const auto& m) { WriteBody(writer, m); });
}

std::vector<std::uint8_t> EncodeRelayMessage(const RelayMessage& message) {
  // The parameter type of EncodeToBytes selects the two-argument overload, so this does not call
  // itself. An encoded message has at least its header, so an empty result can only mean failure.
  return EncodeToBytes(message, EncodeRelayMessage);
}

Decoded<RelayMessage> DecodeRelayMessage(std::span<const std::uint8_t> bytes) {
  return ReadFramed<RelayMessage>(bytes, ReadBody);
}

// Produces the same bytes as encoding a RelayData. Nothing is returned, so the caller has to check
// writer.Ok(), for example for a payload that takes the message over its cap.
void WriteRelayData(ByteWriter& writer, std::uint32_t peer, std::span<const std::uint8_t> payload) {
  WriteHeader(writer, MessageKind::RelayData);
  writer.WriteVarU32(peer);
  writer.WriteRaw(payload);
}

Decoded<RelayDataView> ReadRelayData(std::span<const std::uint8_t> bytes) {
  ByteReader r(bytes);
  const MessageKind kind = ReadHeader(r);
  // Another known kind passes ReadHeader, so it is turned away here; the reads below then return
  // zero values and the single check after them reports the error.
  if (r.Ok() && kind != MessageKind::RelayData) r.Fail(CodecError::UnknownKind);
  RelayDataView view;
  view.peer = r.ReadVarU32();
  // The view points into the caller's bytes, which must stay alive and unchanged while it is used.
  // Taking the rest leaves nothing over, so no ExpectEnd is needed.
  view.payload = r.ReadRest();
  if (!r.Ok()) return r.Error();
  return view;
}

}  // namespace netcode
