// The transport's side: the frame's poll, its events and messages handed to host or client, and
// the bytes sent back.
#include "netcode/manager/NetworkManager.hpp"

#include <random>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/WorldInstance.hpp"
#include "netcode/codec/Overloaded.hpp"
#include "netcode/manager/NetworkBehaviour.hpp"
#include "netcode/manager/NetworkTransform.hpp"
#include "netcode/manager/NetworkVariable.hpp"
#include "netcode/manager/Rpc.hpp"

namespace netcode {

namespace {

std::uint64_t DrawNonce() {
  std::random_device device;
  // Each draw gives 32 bits; the first fills the upper half and the second the lower. Draws of 1
  // and 2 give 0x0000000100000002.
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

// Gives the wording for log lines and dropped messages; kinds without a case of their own read as
// "relay".
std::string_view KindName(const NetMessage& message) {
  switch (KindOf(message)) {
    case MessageKind::Handshake: return "handshake";
    case MessageKind::HandshakeAccept: return "handshake accept";
    case MessageKind::HandshakeReject: return "handshake reject";
    case MessageKind::Rpc: return "remote call";
    case MessageKind::VariableUpdate: return "variable update";
    case MessageKind::TransformSync: return "transform update";
    case MessageKind::Spawn: return "spawn";
    case MessageKind::Despawn: return "despawn";
    case MessageKind::SceneReady: return "scene ready";
    default: return "relay";
  }
}

}  // namespace

// ---- transport events ----

void NetworkManager::OnPreFrame() {
  // The order matters. Polling comes before ExpireHandshakes, so a handshake already waiting is
  // answered before its peer can be timed out, and before ProcessSceneObjects, so an accept
  // received this frame takes effect on scene objects in the same frame.
  ServiceClosingTransports();
  PollTransport();
  ExpireHandshakes();
  ProcessSceneObjects();
}

// Handles the new scene's objects at once instead of waiting for the next frame.
void NetworkManager::OnSceneLoaded(const std::string& /*sceneName*/) { ProcessSceneObjects(); }

void NetworkManager::OnObjectDestroyed(engine::GameObject& object) {
  // Clients are told of the destruction unless the whole world is ending. After a DespawnObject
  // the object is already unregistered and this does nothing.
  if (auto* networkObject = object.GetComponent<NetworkObject>()) Unregister(*networkObject, !worldEnding_);
}

// A device that quits leaves its peers to hear of its going when its transport closes; the objects
// destroyed with its world are its own affair, not despawns for them to follow (that would empty
// their scenes of the very objects that tell them of the loss).
void NetworkManager::OnWorldEnding() { worldEnding_ = true; }

void NetworkManager::ServiceClosingTransports() {
  for (auto& transport : closing_) {
    // A retired transport still has to be polled to finish closing. Its events are discarded,
    // since they belong to a session that is over.
    while (transport->Poll()) {
    }
  }
  std::erase_if(closing_, [](const auto& transport) { return transport->State() == TransportState::Closed; });
}

void NetworkManager::PollTransport() {
  // Remembered so the loop can tell whether a handler has replaced the transport; events from a
  // new one are left for the next frame.
  Transport* transport = transport_.get();
  if (transport == nullptr || !listening_) return;
  // A handler may shut the session down (the transport then moves to closing_) or start another.
  while (listening_ && transport_.get() == transport) {
    auto event = transport->Poll();
    if (!event) break;
    HandleEvent(*event);
  }
}

void NetworkManager::HandleEvent(TransportEvent& event) {
  switch (event.type) {
    case TransportEventType::Connected:
      if (isServer_) {
        // The peer is not a client yet. Until AcceptClient has dealt with it, HandleOnServer takes
        // nothing but a handshake from it, and the stored time tells how long it has been waiting.
        pendingPeers_[event.peer] = Now();
      } else if (phase_ == Phase::Connecting) {
        phase_ = Phase::Handshaking;
        // Ties the answer to this attempt: HandleOnClient drops an accept that does not carry the
        // same nonce.
        handshakeNonce_ = DrawNonce();
        Send(kServerPeerId, HandshakeMessage{config_.appVersion, handshakeNonce_});
      }
      return;
    case TransportEventType::Disconnected:
      if (isServer_) {
        RemoveClient(event.peer);
      } else {
        OnHostLost(event.message);
      }
      return;
    case TransportEventType::Data: HandleData(event.peer, event.channel, event.payload); return;
    case TransportEventType::Failure:
      engine::log::Error("Network transport failed: {}", event.message);
      // Raised before the session is stopped, so handlers run while its state is still in place.
      onTransportFailure.Raise();
      StopSession(true);
      return;
  }
}

void NetworkManager::HandleData(PeerId peer, std::uint8_t channel, std::span<const std::uint8_t> bytes) {
  auto decoded = DecodeMessage(bytes);
  // Bytes that do not decode are dropped without ending the connection.
  if (!decoded) {
    Drop(fmt::format("a malformed message of {} bytes from peer {} ({} at byte {})", bytes.size(), peer,
                     ToString(decoded.Error().code), decoded.Error().offset));
    return;
  }
  // The way a message travelled is read from its channel: whatever did not come in on the
  // unreliable channel counts as reliable. ServeTransform is given the result.
  const Delivery delivery = channel == config_.unreliableChannel ? Delivery::Unreliable : Delivery::Reliable;
  if (isServer_) {
    HandleOnServer(peer, delivery, decoded.Value());
  } else {
    HandleOnClient(delivery, decoded.Value());
  }
}

void NetworkManager::HandleOnServer(PeerId peer, Delivery delivery, NetMessage& message) {
  // Pending peers are checked first because they have no entry in peerToClient_ to look up.
  if (pendingPeers_.contains(peer)) {
    if (const auto* handshake = std::get_if<HandshakeMessage>(&message)) {
      AcceptClient(peer, *handshake);
    } else {
      Drop(fmt::format("a {} from peer {} before its handshake", KindName(message), peer));
    }
    return;
  }
  const auto it = peerToClient_.find(peer);
  if (it == peerToClient_.end()) {
    Drop(fmt::format("a {} from peer {}, which is not a client", KindName(message), peer));
    return;
  }
  // The sender's id comes from the connection the message arrived on, not from the message itself.
  const std::uint64_t sender = it->second;
  // The typed handlers list what a client may send. The generic one takes the other kinds, such as
  // spawns, and drops them.
  std::visit(Overloaded{
                 [&](const RpcMessage& m) { ServeRpc(sender, m); },
                 [&](const VariableUpdateMessage& m) { ServeVariable(sender, m); },
                 [&](const TransformSyncMessage& m) { ServeTransform(sender, m, delivery); },
                 [&](const auto&) {
                   Drop(fmt::format("a {} from client {}, which only the host may send", KindName(message), sender));
                 },
             },
             message);
}

void NetworkManager::HandleOnClient(Delivery delivery, NetMessage& message) {
  // Syncing counts as well as Connected, because the host's spawns are applied between the
  // handshake accept and the scene ready.
  const bool accepted = phase_ == Phase::Syncing || phase_ == Phase::Connected;
  std::visit(Overloaded{
                 [&](const HandshakeAcceptMessage& m) {
                   if (phase_ != Phase::Handshaking || m.nonce != handshakeNonce_) {
                     Drop("an unexpected handshake accept");
                     return;
                   }
                   phase_ = Phase::Syncing;
                   localClientId_ = m.clientId;
                   // The list starts over with this client as its sole entry, which
                   // ApplySpawnState later looks up to record the local player object.
                   clients_ = {{localClientId_, {}}};
                   // Makes ProcessSceneObjects look again at scene objects registered before the
                   // connection, so they can meet their stored spawns.
                   sceneObjectsDirty_ = true;
                 },
                 [&](const HandshakeRejectMessage& m) {
                   engine::log::Error("The host refused the connection: {}", m.reason);
                   StopSession(false);
                 },
                 [&](const SceneReadyMessage&) {
                   if (phase_ != Phase::Syncing) {
                     Drop("an unexpected scene ready");
                     return;
                   }
                   // Set before the event is raised, so handlers already find the client
                   // connected.
                   phase_ = Phase::Connected;
                   engine::log::Info("Connected to the host as client {}", localClientId_);
                   onClientConnected.Raise(localClientId_);
                 },
                 [&](const SpawnMessage& m) { accepted ? ApplySpawn(m) : Drop("a spawn before the handshake"); },
                 [&](const DespawnMessage& m) { accepted ? ApplyDespawn(m) : Drop("a despawn before the handshake"); },
                 [&](const RpcMessage& m) { accepted ? ServeRpc(kServerClientId, m) : Drop("a call before the handshake"); },
                 [&](const VariableUpdateMessage& m) {
                   accepted ? ServeVariable(kServerClientId, m) : Drop("a variable before the handshake");
                 },
                 [&](const TransformSyncMessage& m) {
                   // Unlike the other kinds, a pose that comes too early is ignored without a
                   // Drop.
                   if (accepted) ServeTransform(kServerClientId, m, delivery);
                 },
                 [&](const HandshakeMessage&) { Drop("a handshake sent to a client"); },
             },
             message);
}

// ---- sending ----

void NetworkManager::Send(PeerId peer, const NetMessage& message) {
  ByteWriter writer;
  // A message that fails to encode is logged and nothing of it reaches the transport.
  if (!EncodeMessage(message, writer)) {
    engine::log::Error("A {} cannot be encoded: {}", KindName(message), ToString(writer.Error()));
    return;
  }
  SendBytes(peer, writer.Bytes(), Delivery::Reliable);
}

bool NetworkManager::SendBytes(PeerId peer, const std::vector<std::uint8_t>& bytes, Delivery delivery) {
  if (!transport_) return false;
  // The receiver works out the delivery from the channel in HandleData, so both devices need the
  // same channel numbers in their configuration.
  const std::uint8_t channel = delivery == Delivery::Reliable ? config_.reliableChannel : config_.unreliableChannel;
  if (!transport_->Send(peer, channel, bytes, delivery)) {
    engine::log::Warn("The transport did not take a message of {} bytes for peer {}", bytes.size(), peer);
    return false;
  }
  // Counted per peer, and only once the transport has taken the message: 40 bytes sent to three
  // peers add 3 messages and 120 bytes.
  ++traffic_.messagesSent;
  traffic_.bytesSent += bytes.size();
  return true;
}

}  // namespace netcode
