// The session: starting and stopping as host or client, the connected clients, the handshake that
// admits or refuses a peer, and the host's loss.
#include "netcode/manager/NetworkManager.hpp"

#include <algorithm>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/WorldInstance.hpp"
#include "netcode/manager/NetworkBehaviour.hpp"
#include "netcode/manager/NetworkTransform.hpp"
#include "netcode/manager/NetworkVariable.hpp"
#include "netcode/manager/Rpc.hpp"

namespace netcode {

namespace {

// Per world: the world's first manager.
engine::WorldInstance<NetworkManager> singleton;

}  // namespace

NetworkManager::NetworkManager(engine::World& world, NetworkConfig config) : world_(world), config_(std::move(config)) {
  // Entering the world's scope first makes the singleton slot the one of world_, whichever world
  // the caller had current.
  const engine::World::Scope entered(world_);
  // A second manager in the same world leaves the first one registered.
  if (singleton == nullptr) singleton = this;
}

NetworkManager::~NetworkManager() {
  const engine::World::Scope entered(world_);
  // Only the registered manager clears the slot, so destroying a second one does not unregister
  // the first.
  if (singleton == this) singleton = nullptr;
  // The world's objects are gone by now; only the transport is left to close.
  if (transport_ && listening_) transport_->Shutdown();
}

NetworkManager* NetworkManager::Singleton() { return singleton; }

void NetworkManager::SetTransport(std::unique_ptr<Transport> transport) {
  if (listening_) {
    engine::log::Error("The transport cannot change while the network is running; shut down first");
    return;
  }
  transport_ = std::move(transport);
}

bool NetworkManager::StartHost() { return Start(true); }
bool NetworkManager::StartClient() { return Start(false); }

// Shared body of StartHost and StartClient. The checks change no state, so a refused start can be
// tried again. A host is connected when the call returns; a client is only Connecting, and the
// later phases follow from messages of the host.
bool NetworkManager::Start(bool asHost) {
  // The notices raised inside the call reach this world's components, whichever world is current.
  const engine::World::Scope entered(world_);
  const char* role = asHost ? "host" : "client";
  if (listening_) {
    engine::log::Error("Cannot start as {}: the network is already running as {}", role, isServer_ ? "host" : "client");
    return false;
  }
  if (!transport_) {
    engine::log::Error("Cannot start as {}: no transport is set", role);
    return false;
  }
  // One transport serves one session, so anything but Idle means it has been started before.
  if (transport_->State() != TransportState::Idle) {
    engine::log::Error("Cannot start as {}: the transport has been used already; set a fresh one", role);
    return false;
  }
  // Channels are numbered from zero, so the count must exceed the highest number in use: with
  // channels 0 and 1, a transport with one channel fails (1 <= 1) and one with two passes.
  if (transport_->ChannelCount() <= std::max(config_.reliableChannel, config_.unreliableChannel)) {
    engine::log::Error("Cannot start as {}: the transport has {} channels, fewer than the manager uses", role,
                       transport_->ChannelCount());
    return false;
  }
  const bool started = asHost ? transport_->StartServer() : transport_->StartClient();
  if (!started) {
    engine::log::Error("Cannot start as {}: {}", role, transport_->LastError());
    // A transport that failed to start is dropped; the next attempt needs another SetTransport, or
    // it ends at the missing transport check.
    transport_.reset();
    return false;
  }
  listening_ = true;
  isServer_ = asHost;
  // Set for both roles, because a host is also a player; IsHost() is therefore true only when
  // isServer_ is set as well.
  isClient_ = true;
  clients_.clear();
  spawned_.clear();
  nextObjectId_ = 1;
  if (!asHost) {
    phase_ = Phase::Connecting;
    // Clears an id left from an earlier session.
    localClientId_ = kServerClientId;
    engine::log::Info("Network client started; connecting to the host");
    return true;
  }
  phase_ = Phase::Connected;
  localClientId_ = kServerClientId;
  nextClientId_ = 1;
  // The host's own entry comes first and has no peer in peerToClient_. AcceptClient counts on this
  // entry when it works out the free places.
  clients_.push_back({kServerClientId, {}});
  sceneObjectsDirty_ = true;
  ProcessSceneObjects();
  engine::log::Info("Network host started");
  onServerStarted.Raise();
  // A handler of onServerStarted may have shut the session down, in which case no client notice
  // must follow.
  if (listening_) onClientConnected.Raise(localClientId_);
  return true;
}

void NetworkManager::Shutdown() { StopSession(false); }

// Common end of every session. The roles are copied first because the notices at the end need them
// after the fields are cleared. By then the manager is idle and holds no transport, so a handler
// may set a new one and start again.
void NetworkManager::StopSession(bool transportFailed) {
  if (!listening_) return;
  const engine::World::Scope entered(world_);
  const bool wasServer = isServer_;
  const bool wasClient = isClient_;
  // Runs while listening_ and the role flags still describe the running session.
  DespawnAllLocally();
  listening_ = false;
  phase_ = Phase::Idle;
  clients_.clear();
  peerToClient_.clear();
  pendingPeers_.clear();
  pendingSceneSpawns_.clear();
  if (transport_) {
    if (!transportFailed) transport_->Shutdown();
    // The transport is kept rather than destroyed, so that it can still deliver its last messages
    // while transport_ is free for the next session.
    closing_.push_back(std::move(transport_));
  }
  isServer_ = false;
  isClient_ = false;
  engine::log::Info("Network session ended");
  if (wasClient) onClientStopped.Raise(wasServer);
  if (wasServer) onServerStopped.Raise(wasClient);
}

void NetworkManager::DisconnectClient(std::uint64_t clientId) {
  if (!isServer_) {
    engine::log::Error("Only the host can disconnect a client");
    return;
  }
  // The host's own id 0 has no peer, so it matches nothing here, as does an unknown id. The client
  // stays listed until RemoveClient runs for its peer.
  if (const auto peer = PeerOf(clientId)) transport_->DisconnectPeer(*peer);
}

std::vector<std::uint64_t> NetworkManager::ConnectedClientsIds() const {
  std::vector<std::uint64_t> ids;
  for (const NetworkClient& client : clients_) ids.push_back(client.clientId);
  return ids;
}

// The result points into clients_, so it must not be kept across a join or a leave, which can move
// the entries.
const NetworkClient* NetworkManager::FindClient(std::uint64_t clientId) const {
  const auto it = std::find_if(clients_.begin(), clients_.end(),
                               [clientId](const NetworkClient& c) { return c.clientId == clientId; });
  return it == clients_.end() ? nullptr : &*it;
}

NetworkClient* NetworkManager::MutableClient(std::uint64_t clientId) {
  return const_cast<NetworkClient*>(FindClient(clientId));
}

NetworkObject* NetworkManager::PlayerObjectOf(std::uint64_t clientId) const {
  const NetworkClient* client = FindClient(clientId);
  return client != nullptr ? client->PlayerObject() : nullptr;
}

// The map is keyed by peer, so this searches by value; the host's own id gives nullopt.
std::optional<PeerId> NetworkManager::PeerOf(std::uint64_t clientId) const {
  for (const auto& [peer, id] : peerToClient_) {
    if (id == clientId) return peer;
  }
  return std::nullopt;
}

std::string NetworkManager::Describe(std::uint64_t clientId) const {
  // A client receives messages from the host alone, so the id matters only on the host.
  return isServer_ ? "client " + std::to_string(clientId) : std::string("the host");
}

void NetworkManager::ExpireHandshakes() {
  if (!isServer_) return;
  for (auto it = pendingPeers_.begin(); it != pendingPeers_.end();) {
    // With the default of 10 seconds, a peer connected at 3.0 is kept at 12.9 and disconnected at
    // 13.0.
    if (Now() - it->second < config_.handshakeTimeout) {
      ++it;
      continue;
    }
    engine::log::Warn("Peer {} connected but did not introduce itself; disconnecting it", it->first);
    transport_->DisconnectPeer(it->first);
    // Erasing here means RemoveClient later finds the peer in neither map and raises no notice.
    it = pendingPeers_.erase(it);
  }
}

// ---- handshake ----

void NetworkManager::AcceptClient(PeerId peer, const HandshakeMessage& handshake) {
  // Done before the checks, so a refused peer is in neither map and its disconnection passes
  // without a notice.
  pendingPeers_.erase(peer);
  if (handshake.appVersion != config_.appVersion) {
    Refuse(peer, "version " + handshake.appVersion + " cannot join a host of version " + config_.appVersion);
    return;
  }
  // The host's own entry is not counted. With a limit of 7, eight entries give 8 - 1 = 7 and the
  // next peer is refused.
  if (clients_.size() - 1 >= config_.maxConnectedClients) {
    Refuse(peer, "the host has no room for another player");
    return;
  }
  const std::uint64_t clientId = nextClientId_++;
  peerToClient_[peer] = clientId;
  Send(peer, HandshakeAcceptMessage{clientId, kServerClientId, handshake.nonce});
  // Counts the spawn messages really sent, which can be fewer than spawned_ holds when a reference
  // no longer resolves.
  std::uint32_t count = 0;
  for (const auto& [id, ref] : spawned_) {
    if (const NetworkObject* object = ref.Get()) {
      Send(peer, SpawnMessageFor(*object, clientId));
      ++count;
    }
  }
  Send(peer, SceneReadyMessage{count});
  clients_.push_back({clientId, {}});
  engine::log::Info("Client {} connected", clientId);
  onClientConnected.Raise(clientId);
}

void NetworkManager::Refuse(PeerId peer, const std::string& reason) {
  engine::log::Warn("Refused peer {}: {}", peer, reason);
  Send(peer, HandshakeRejectMessage{reason});
  transport_->DisconnectPeer(peer);
}

void NetworkManager::RemoveClient(PeerId peer) {
  // A peer that never introduced itself was not announced as a client, so it leaves without a
  // notice.
  if (pendingPeers_.erase(peer) > 0) return;
  const auto it = peerToClient_.find(peer);
  if (it == peerToClient_.end()) return;
  const std::uint64_t clientId = it->second;
  engine::log::Info("Client {} disconnected", clientId);
  // Still listed, with its player object, while the notice runs.
  onClientDisconnected.Raise(clientId);
  // The handler may have ended the session, which already cleared the maps and the client list.
  if (!listening_) return;
  // Unmapped before the despawns, so SendToClients no longer addresses the peer that left.
  peerToClient_.erase(peer);
  // Gathered first, so that spawned_ is not walked while objects are being despawned.
  std::vector<NetworkObject*> owned;
  for (const auto& [id, ref] : spawned_) {
    NetworkObject* object = ref.Get();
    if (object != nullptr && object->ownerClientId_ == clientId) owned.push_back(object);
  }
  for (NetworkObject* object : owned) DespawnObject(*object, true);
  std::erase_if(clients_, [clientId](const NetworkClient& c) { return c.clientId == clientId; });
}

void NetworkManager::OnHostLost(const std::string& reason) {
  engine::log::Warn("Lost the connection to the host: {}", reason);
  // A client that was still connecting or syncing only gets the stop notice. The disconnect notice
  // comes before StopSession, while the local id and the session are still in place.
  if (phase_ == Phase::Connected) onClientDisconnected.Raise(localClientId_);
  StopSession(false);
}

}  // namespace netcode
