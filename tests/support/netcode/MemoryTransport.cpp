/*
 * Builds connections with reliable and unreliable channels on top of the lossy in-memory network.
 * A client repeats its request until the server accepts or refuses it or the time runs out; after
 * that, data, acknowledgements and pings pass through state kept per peer and channel. Unreliable
 * messages leave at once, while reliable ones wait for the next pump, which also handles what has
 * arrived, connecting, time-outs and keep-alives. What the owner should learn is queued as events.
 * A nonce drawn by the client marks each connection, so late control packets of an older one can
 * be told apart.
 */
#include "support/netcode/MemoryTransport.hpp"

#include <random>

#include "netcode/codec/ByteReader.hpp"
#include "netcode/codec/ByteWriter.hpp"

namespace netcode {

namespace {

// Datagram types of this transport's own little protocol.
enum PacketType : std::uint8_t {
  kConnectRequest = 1,  // nonce
  kConnectAccept = 2,   // nonce
  kConnectReject = 3,   // nonce
  kDisconnect = 4,      // nonce
  kUnreliable = 5,      // channel, sequence, payload
  kReliable = 6,        // channel, sequence, payload
  kAck = 7,             // channel, next expected, mask
  kPing = 8,            // nonce
};

// A disconnect is not acknowledged, so several copies make it likely that one survives loss. Once
// the first has removed the peer, the others find none and are ignored.
constexpr int kDisconnectCopies = 3;

std::uint64_t DrawNonce() {
  static std::mt19937_64 random(std::random_device{}());
  // Setting the lowest bit keeps a nonce from ever being zero.
  return random() | 1;
}

}  // namespace

MemoryTransport::MemoryTransport(MemoryNetwork& network, MemoryTransportSettings settings)
    : network_(network), settings_(std::move(settings)) {}

MemoryTransport::~MemoryTransport() {
  if (state_ != TransportState::Idle && state_ != TransportState::Closed) Close();
}

bool MemoryTransport::StartServer() {
  if (state_ != TransportState::Idle) return false;
  // A failed bind leaves the state Idle, so the start can be tried again.
  if (!network_.Bind(settings_.address)) {
    lastError_ = "address in use: " + settings_.address;
    return false;
  }
  isServer_ = true;
  state_ = TransportState::Running;
  return true;
}

bool MemoryTransport::StartClient() {
  if (state_ != TransportState::Idle) return false;
  if (settings_.serverAddress.empty() || !network_.Bind(settings_.address)) {
    lastError_ = "cannot bind " + settings_.address;
    return false;
  }
  isServer_ = false;
  state_ = TransportState::Connecting;
  clientNonce_ = DrawNonce();
  connectStarted_ = network_.GetClock().Now();
  // The first request goes out right below, so the first repeat waits a full interval from here.
  lastConnectSent_ = connectStarted_;
  SendControl(settings_.serverAddress, kConnectRequest, clientNonce_);
  return true;
}

bool MemoryTransport::Send(PeerId peerId, std::uint8_t channel, std::span<const std::uint8_t> payload,
                           Delivery delivery) {
  if (state_ != TransportState::Running || channel >= settings_.channels || payload.size() > kMaxTransportPayload) {
    return false;
  }
  auto it = peers_.find(peerId);
  if (it == peers_.end() || it->second.closing) return false;
  Peer& peer = it->second;
  if (delivery == Delivery::Reliable) {
    // Only queued here: true means accepted for sending, not delivered. The payload is copied, so
    // the caller's buffer may go away before the next pump sends it.
    peer.senders[channel].Queue(std::vector<std::uint8_t>(payload.begin(), payload.end()));
    return true;
  }
  // The 16 bytes on top of the largest payload are for the type, channel and sequence written
  // before it.
  ByteWriter w(kMaxTransportPayload + 16);
  w.WriteU8(kUnreliable);
  w.WriteU8(channel);
  // Each channel counts its own sequence from 0, which lets the receiver drop late and repeated
  // datagrams without holding back other channels.
  w.WriteVarU32(peer.unreliableOut[channel]++);
  w.WriteRaw(payload);
  SendDatagram(peer, w.Take());
  return true;
}

void MemoryTransport::DisconnectPeer(PeerId peerId) {
  auto it = peers_.find(peerId);
  if (it == peers_.end() || it->second.closing) return;
  // From now on new messages to this peer are refused, but those already queued are still sent
  // until they are acknowledged or the flush time is over. The peer itself is removed by a later
  // pump.
  it->second.closing = true;
  it->second.reportOnClose = true;
  it->second.closeDeadline = network_.GetClock().Now() + settings_.flushTimeout;
}

void MemoryTransport::StartClosing() {
  const TimePoint deadline = network_.GetClock().Now() + settings_.flushTimeout;
  for (auto& [id, peer] : peers_) {
    peer.closing = true;
    peer.reportOnClose = false;
    peer.closeDeadline = deadline;
  }
  if (peers_.empty()) Close();
}

std::uint64_t MemoryTransport::Retransmissions() const {
  // Counts of removed peers were added to this total as they went, so the sum does not fall when a
  // connection ends.
  std::uint64_t total = closedRetransmissions_;
  for (const auto& [id, peer] : peers_) {
    for (const auto& sender : peer.senders) total += sender.Retransmissions();
  }
  return total;
}

void MemoryTransport::Pump() {
  if (state_ == TransportState::Idle || state_ == TransportState::Closed) return;
  std::string from;
  std::vector<std::uint8_t> bytes;
  while (network_.Receive(settings_.address, from, bytes)) HandleDatagram(from, bytes);
  // Runs after the waiting datagrams, so an accept that has already arrived wins over a time-out
  // reached in the same call.
  if (state_ == TransportState::Connecting) ServiceClientConnect();
  // Servicing a peer can erase it, and on a client can close the transport and empty the map.
  // Walking a copy of the ids and looking each one up again avoids using an invalid iterator.
  std::vector<PeerId> ids;
  for (const auto& [id, peer] : peers_) ids.push_back(id);
  for (PeerId id : ids) {
    auto it = peers_.find(id);
    if (it != peers_.end()) ServicePeer(it->second);
  }
  if (state_ == TransportState::Closing && peers_.empty()) Close();
}

void MemoryTransport::ServiceClientConnect() {
  const TimePoint now = network_.GetClock().Now();
  // Checked before the repeat, so the call that reaches the time-out sends no further request.
  if (now - connectStarted_ >= settings_.connectTimeout) {
    Fail("could not connect to " + settings_.serverAddress + ": timed out");
    return;
  }
  if (now - lastConnectSent_ >= settings_.connectInterval) {
    lastConnectSent_ = now;
    SendControl(settings_.serverAddress, kConnectRequest, clientNonce_);
  }
}

void MemoryTransport::ServicePeer(Peer& peer) {
  const TimePoint now = network_.GetClock().Now();
  if (now - peer.lastReceived >= settings_.peerTimeout) {
    // The peer is destroyed by this call, so the reference must not be used afterwards; the same
    // holds for each removal below, hence the returns.
    RemovePeer(peer.id, state_ == TransportState::Running, "timed out");
    return;
  }
  for (std::uint8_t channel = 0; channel < settings_.channels; ++channel) {
    ReliableReceiver& receiver = peer.receivers[channel];
    // This runs after the arrived datagrams were handled, so a burst on one channel is answered by
    // a single acknowledgement.
    if (receiver.AckDue()) {
      ByteWriter w;
      w.WriteU8(kAck);
      w.WriteU8(channel);
      w.WriteVarU32(receiver.NextExpected());
      w.WriteU64(receiver.AckMask());
      SendDatagram(peer, w.Take());
      receiver.AckSent();
    }
    ReliableSender& sender = peer.senders[channel];
    // Giving up comes before sending, so a message that has used up its sends ends the connection
    // instead of going out once more.
    if (sender.WorstSendCount() >= settings_.maxSendCount) {
      RemovePeer(peer.id, state_ == TransportState::Running, "reliable message not acknowledged");
      return;
    }
    sender.Pump(now, [&](std::uint32_t sequence, std::span<const std::uint8_t> payload) {
      ByteWriter w(kMaxTransportPayload + 16);
      w.WriteU8(kReliable);
      w.WriteU8(channel);
      w.WriteVarU32(sequence);
      w.WriteRaw(payload);
      SendDatagram(peer, w.Take());
    });
  }
  if (peer.closing) {
    bool idle = true;
    for (const auto& sender : peer.senders) idle = idle && sender.Idle();
    // Every channel must have nothing left to deliver, unless the deadline has passed; then
    // whatever is unacknowledged is given up.
    if (idle || now >= peer.closeDeadline) {
      for (int i = 0; i < kDisconnectCopies; ++i) SendControl(peer.address, kDisconnect, peer.nonce);
      RemovePeer(peer.id, peer.reportOnClose, "disconnected");
      return;
    }
  }
  if (now - peer.lastSent >= settings_.keepAliveInterval) {
    SendControl(peer.address, kPing, peer.nonce);
    // Control packets do not stamp the send time themselves. Without this line a quiet link would
    // ping on every pump once the interval had passed.
    peer.lastSent = now;
  }
}

void MemoryTransport::HandleDatagram(const std::string& from, std::span<const std::uint8_t> bytes) {
  ByteReader reader(bytes, kMaxTransportPayload + 16);
  const std::uint8_t type = reader.ReadU8();
  if (!reader.Ok()) return;
  Peer* peer = FindByAddress(from);
  const TimePoint now = network_.GetClock().Now();

  // These types carry just a nonce and are handled before the check for a known peer, because a
  // connect request comes from an address that has none yet.
  if (type == kConnectRequest || type == kConnectAccept || type == kConnectReject || type == kDisconnect ||
      type == kPing) {
    const std::uint64_t nonce = reader.ReadU64();
    if (!reader.ExpectEnd()) return;
    switch (type) {
      case kConnectRequest:
        if (!isServer_ || state_ != TransportState::Running) return;
        // The same nonce means the same attempt, so it is answered again without a second peer or
        // a second Connected event.
        if (peer && peer->nonce == nonce) {
          SendControl(from, kConnectAccept, nonce);  // our accept was lost
          return;
        }
        // A late copy of an old connection's request must not open a ghost connection.
        if (closedNonces_.count(nonce)) return;
        // A new nonce from a known address is a new connection in place of the old. Removing the
        // old peer before the limit check frees its place: with a limit of 4 and 4 peers, the
        // count drops to 3 and the client gets in.
        if (peer) RemovePeer(peer->id, true, "reconnected");
        if (peers_.size() >= settings_.maxPeers) {
          SendControl(from, kConnectReject, nonce);
          return;
        }
        {
          Peer& added = AddPeer(nextPeerId_++, from, nonce);
          SendControl(from, kConnectAccept, nonce);
          events_.push_back({TransportEventType::Connected, added.id, 0, {}, {}});
        }
        return;
      case kConnectAccept:
        // Once accepted, the state is Running, so a repeated accept does not add the server again.
        // The nonce rules out an answer to an earlier attempt.
        if (isServer_ || state_ != TransportState::Connecting || nonce != clientNonce_ ||
            from != settings_.serverAddress) {
          return;
        }
        AddPeer(kServerPeerId, from, nonce);
        state_ = TransportState::Running;
        events_.push_back({TransportEventType::Connected, kServerPeerId, 0, {}, {}});
        return;
      case kConnectReject:
        if (!isServer_ && state_ == TransportState::Connecting && nonce == clientNonce_) {
          Fail("connection refused by " + from);
        }
        return;
      case kDisconnect:
        // Without the nonce check, a late copy from an earlier connection at this address would
        // end the present one.
        if (peer && peer->nonce == nonce) RemovePeer(peer->id, state_ == TransportState::Running, "closed by peer");
        return;
      case kPing:
        if (peer && peer->nonce == nonce) peer->lastReceived = now;
        return;
    }
    return;
  }
  // Data from an address without a connection is dropped, such as packets still under way when
  // their peer was removed.
  if (!peer) return;
  peer->lastReceived = now;
  HandlePeerPacket(*peer, type, reader);
}

void MemoryTransport::HandlePeerPacket(Peer& peer, std::uint8_t type, ByteReader& reader) {
  const std::uint8_t channel = reader.ReadU8();
  // The channel comes from the packet and indexes the per-channel vectors below, so it must be
  // checked first.
  if (!reader.Ok() || channel >= settings_.channels) return;
  switch (type) {
    case kUnreliable: {
      const std::uint32_t sequence = reader.ReadVarU32();
      const auto payload = reader.ReadRest();
      // Only a sequence newer than the last one taken passes: after 4, a 7 is delivered, and a 5
      // or 6 arriving later is dropped. The signed 64-bit comparison lets the starting value of -1
      // lie below sequence 0.
      if (!reader.Ok() || static_cast<std::int64_t>(sequence) <= peer.unreliableIn[channel]) return;
      peer.unreliableIn[channel] = sequence;
      if (state_ == TransportState::Running) {
        events_.push_back({TransportEventType::Data, peer.id, channel, {payload.begin(), payload.end()}, {}});
      }
      return;
    }
    case kReliable: {
      const std::uint32_t sequence = reader.ReadVarU32();
      const auto payload = reader.ReadRest();
      if (!reader.Ok()) return;
      ReliableReceiver& receiver = peer.receivers[channel];
      receiver.OnMessage(sequence, payload);
      std::vector<std::uint8_t> ready;
      // One arrival can make several messages ready, or none. They are taken out in any state but
      // become events only while Running.
      while (receiver.PopReady(ready)) {
        if (state_ == TransportState::Running) {
          events_.push_back({TransportEventType::Data, peer.id, channel, std::move(ready), {}});
        }
      }
      return;
    }
    case kAck: {
      const std::uint32_t nextExpected = reader.ReadVarU32();
      const std::uint64_t mask = reader.ReadU64();
      if (!reader.ExpectEnd()) return;
      peer.senders[channel].OnAck(nextExpected, mask, network_.GetClock().Now());
      return;
    }
    default: return;
  }
}

void MemoryTransport::SendDatagram(Peer& peer, std::vector<std::uint8_t> bytes) {
  // Any packet sent to the peer this way also puts off the next ping.
  peer.lastSent = network_.GetClock().Now();
  network_.Send(settings_.address, peer.address, std::move(bytes));
}

// Takes an address rather than a peer, since requests and refusals go to endpoints that have no
// peer entry.
void MemoryTransport::SendControl(const std::string& to, std::uint8_t type, std::uint64_t nonce) {
  ByteWriter w;
  w.WriteU8(type);
  w.WriteU64(nonce);
  network_.Send(settings_.address, to, w.Take());
}

MemoryTransport::Peer& MemoryTransport::AddPeer(PeerId id, const std::string& address, std::uint64_t nonce) {
  Peer& peer = peers_[id];
  peer.id = id;
  peer.address = address;
  peer.nonce = nonce;
  // Both times start at now, so a new peer is neither timed out nor pinged on its first service.
  peer.lastReceived = network_.GetClock().Now();
  peer.lastSent = peer.lastReceived;
  peer.senders.assign(settings_.channels, ReliableSender(settings_.window));
  peer.receivers.assign(settings_.channels, ReliableReceiver(settings_.window * 4));
  peer.unreliableOut.assign(settings_.channels, 0);
  peer.unreliableIn.assign(settings_.channels, -1);
  return peer;
}

void MemoryTransport::RemovePeer(PeerId id, bool notify, const std::string& reason) {
  auto it = peers_.find(id);
  if (it == peers_.end()) return;
  for (const auto& sender : it->second.senders) closedRetransmissions_ += sender.Retransmissions();
  // Bounds the memory of a long run: at 4096 remembered nonces the set is emptied, and the one
  // added next is its only entry.
  if (closedNonces_.size() >= 4096) closedNonces_.clear();
  closedNonces_.insert(it->second.nonce);
  peers_.erase(it);
  if (notify) events_.push_back({TransportEventType::Disconnected, id, 0, {}, reason});
  // A client without its server has nothing left to do.
  if (!isServer_ && id == kServerPeerId && state_ == TransportState::Running) Close();
}

MemoryTransport::Peer* MemoryTransport::FindByAddress(const std::string& address) {
  for (auto& [id, peer] : peers_) {
    if (peer.address == address) return &peer;
  }
  return nullptr;
}

// Ends everything at once: queued reliable messages are not flushed, and no Disconnected events
// are added for the peers dropped here. Events already queued stay. The address is free for
// another endpoint afterwards.
void MemoryTransport::Close() {
  for (auto& [id, peer] : peers_) {
    for (const auto& sender : peer.senders) closedRetransmissions_ += sender.Retransmissions();
    for (int i = 0; i < kDisconnectCopies; ++i) SendControl(peer.address, kDisconnect, peer.nonce);
  }
  peers_.clear();
  network_.Unbind(settings_.address);
  state_ = TransportState::Closed;
}

}  // namespace netcode
