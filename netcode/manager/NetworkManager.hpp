#pragma once
// The host/client networking manager of one device: a world system that starts this device as host (a
// server that is also a player, client id 0) or as client over a Transport the caller chooses, keeps
// the connected clients and their player objects, spawns and matches networked objects, carries remote
// calls, replicated variables and transform updates, and raises the connection notices. Add it to the
// world before building scenes that hold networked objects:
//   auto& net = world.AddSystem<NetworkManager>(world);
//   net.SetTransport(std::make_unique<EnetTransport>(settings));
//   net.StartHost();
// Singleton() is the current world's first manager; a test may build two worlds, each with its own
// manager, and talk to each directly.
//
// Notice timing:
// - StartHost: onServerStarted, then onClientConnected(0) for the host's own client, inside the call.
// - A client joining, on the host: onClientConnected(id) once the client has been sent every spawned
//   object, so calls sent from the handler reach it; on the client: onClientConnected(its id) once
//   it holds those objects.
// - A client leaving, on the host: onClientDisconnected(id) while the client is still listed with its
//   player object; afterwards its owned objects are despawned and destroyed and it is unlisted.
// - The host lost, on the client: onClientDisconnected(its own id), then onClientStopped(false).
// - The world ending (the program quits): its objects go without despawns to the clients, who hear
//   of the host's going when its transport closes.
// - Shutdown (or a failure): onClientStopped(wasServer) on a device that ran a client, then
//   onServerStopped(wasClient) on one that ran a server. A transport failure first raises
//   onTransportFailure.
// Every notice and every remote call runs on the main thread, during the world's frame (or inside the
// call that caused it).

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Broadcast.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/System.hpp"
#include "engine/core/World.hpp"
#include "netcode/codec/NetMessages.hpp"
#include "netcode/manager/NetworkObject.hpp"
#include "netcode/transport/Transport.hpp"

namespace netcode {

class RpcBase;
class NetworkBehaviour;
class NetworkVariableBase;
class NetworkTransform;

struct NetworkConfig {
  std::string appVersion = "1";         // a client of another version is refused
  std::size_t maxConnectedClients = 7;  // remote clients the host accepts at once
  double handshakeTimeout = 10.0;       // seconds a connected peer has to introduce itself
  std::uint8_t reliableChannel = 0;     // calls, variables, spawns, and a moving object's resting pose
  std::uint8_t unreliableChannel = 1;   // transform updates
};

struct NetworkClient {
  std::uint64_t clientId = 0;
  engine::Ref<NetworkObject> playerObject;
  [[nodiscard]] NetworkObject* PlayerObject() const { return playerObject.Get(); }
};

class NetworkManager final : public engine::System {
 public:
  explicit NetworkManager(engine::World& world, NetworkConfig config = {});
  NetworkManager(const NetworkManager&) = delete;
  NetworkManager& operator=(const NetworkManager&) = delete;
  ~NetworkManager() override;

  // The current world's first manager (see engine::World::Current), or null.
  [[nodiscard]] static NetworkManager* Singleton();

  [[nodiscard]] engine::World& world() const { return world_; }
  [[nodiscard]] const NetworkConfig& Config() const { return config_; }

  // The transport for the next start; one transport serves one session (a fresh one for each start).
  void SetTransport(std::unique_ptr<Transport> transport);
  [[nodiscard]] Transport* GetTransport() const { return transport_.get(); }

  // False, with an error logged, when already running or when the transport is missing or cannot start.
  bool StartHost();
  bool StartClient();
  // Stops the session: pending reliable messages are still delivered by the transport, then its
  // connections close. Spawned template objects are destroyed; scene objects stay, unspawned.
  void Shutdown();
  // Host: ends one client's connection (its pending messages first); it is reported as it leaves.
  void DisconnectClient(std::uint64_t clientId);

  [[nodiscard]] bool IsServer() const { return isServer_; }
  [[nodiscard]] bool IsClient() const { return isClient_; }
  [[nodiscard]] bool IsHost() const { return isServer_ && isClient_; }
  [[nodiscard]] bool IsListening() const { return listening_; }
  // A client whose connection to the host is complete (always true on a running host).
  [[nodiscard]] bool IsConnectedClient() const { return phase_ == Phase::Connected; }
  [[nodiscard]] std::uint64_t LocalClientId() const { return localClientId_; }

  // The host sees itself first, then its clients in joining order; a client sees only itself.
  [[nodiscard]] const std::vector<NetworkClient>& ConnectedClientsList() const { return clients_; }
  [[nodiscard]] std::vector<std::uint64_t> ConnectedClientsIds() const;
  [[nodiscard]] const NetworkClient* FindClient(std::uint64_t clientId) const;
  [[nodiscard]] NetworkObject* PlayerObjectOf(std::uint64_t clientId) const;

  // Templates for spawned objects, registered under the same name on every device.
  void RegisterTemplate(const std::string& name, engine::Prefab prefab);
  [[nodiscard]] bool HasTemplate(const std::string& name) const;
  // Builds a registered template, ready to be spawned; null, with an error logged, when unknown or when
  // its root has no NetworkObject.
  engine::GameObject* InstantiateTemplate(const std::string& name);

  [[nodiscard]] NetworkObject* Resolve(const NetworkObjectRef& reference) const;
  [[nodiscard]] NetworkObject* SpawnedObject(NetworkObjectId id) const;
  [[nodiscard]] std::size_t SpawnedCount() const { return spawned_.size(); }

  engine::Broadcast<std::uint64_t> onClientConnected;
  engine::Broadcast<std::uint64_t> onClientDisconnected;
  engine::Broadcast<> onServerStarted;
  engine::Broadcast<bool> onServerStopped;  // whether this device also ran a client
  engine::Broadcast<bool> onClientStopped;  // whether this device also ran the server
  engine::Broadcast<> onTransportFailure;

  // Seconds of real time this manager has run; the timestamps of transform updates.
  [[nodiscard]] double Now() const { return world_.time().unscaledTime; }

  // Used by NetworkObject, remote calls, variables and NetworkTransform.
  void RegisterSceneObject(NetworkObject& object);
  void SpawnObject(NetworkObject& object, std::uint64_t ownerClientId, bool isPlayerObject, bool destroyWithScene);
  void DespawnObject(NetworkObject& object, bool destroy);
  bool RouteServerRpc(RpcBase& rpc, std::vector<Value> args, std::uint64_t& localSender);
  bool RouteClientRpc(RpcBase& rpc, std::vector<Value> args, const std::vector<std::uint64_t>* targets,
                      std::uint64_t& localSender);
  void PublishVariable(NetworkVariableBase& variable);
  void SendTransform(NetworkObject& object, const TransformSyncMessage& message, Delivery delivery);

  // Traffic this device has handed to its transport since it started.
  struct Traffic {
    std::uint64_t messagesSent = 0;
    std::uint64_t bytesSent = 0;
    std::uint64_t messagesDropped = 0;  // received and refused: malformed, unknown, not permitted
  };
  [[nodiscard]] const Traffic& Stats() const { return traffic_; }

  void OnPreFrame() override;
  void OnSceneLoaded(const std::string& sceneName) override;
  void OnObjectDestroyed(engine::GameObject& object) override;
  void OnWorldEnding() override;

 private:
  enum class Phase : std::uint8_t { Idle, Connecting, Handshaking, Syncing, Connected };

  bool Start(bool asHost);
  void StopSession(bool transportFailed);
  void PollTransport();
  void ServiceClosingTransports();
  void ExpireHandshakes();
  void HandleEvent(TransportEvent& event);
  void HandleData(PeerId peer, std::uint8_t channel, std::span<const std::uint8_t> bytes);
  void HandleOnServer(PeerId peer, Delivery delivery, NetMessage& message);
  void HandleOnClient(Delivery delivery, NetMessage& message);
  void AcceptClient(PeerId peer, const HandshakeMessage& handshake);
  void Refuse(PeerId peer, const std::string& reason);
  void RemoveClient(PeerId peer);
  void OnHostLost(const std::string& reason);
  void ServeRpc(std::uint64_t sender, const RpcMessage& message);
  void ServeVariable(std::uint64_t sender, const VariableUpdateMessage& message);
  void ServeTransform(std::uint64_t sender, const TransformSyncMessage& message, Delivery delivery);
  void ApplySpawn(const SpawnMessage& message);
  void ApplyDespawn(const DespawnMessage& message);
  void ApplySpawnState(NetworkObject& object, const SpawnMessage& message);
  void ProcessSceneObjects();
  void Unregister(NetworkObject& object, bool notifyClients);
  void DespawnAllLocally();
  NetworkBehaviour* BehaviourFor(NetworkObjectId id, std::uint16_t behaviourIndex, std::string_view what,
                                 std::uint64_t sender);
  [[nodiscard]] SpawnMessage SpawnMessageFor(const NetworkObject& object, std::uint64_t clientId) const;
  [[nodiscard]] bool CanRead(const NetworkVariableBase& variable, std::uint64_t clientId) const;
  // Sends to every remote client that passes the filter.
  template <class Filter>
  void SendToClients(const std::vector<std::uint8_t>& bytes, Delivery delivery, Filter&& filter);
  void Send(PeerId peer, const NetMessage& message);
  bool SendBytes(PeerId peer, const std::vector<std::uint8_t>& bytes, Delivery delivery);
  void Drop(const std::string& why);
  // Counts a refused message; true when this one is to be logged.
  bool CountDrop();
  [[nodiscard]] std::string Describe(std::uint64_t clientId) const;
  [[nodiscard]] std::optional<PeerId> PeerOf(std::uint64_t clientId) const;
  NetworkClient* MutableClient(std::uint64_t clientId);
  // From the host's accept on: objects spawning during the first sync may already call the host.
  [[nodiscard]] bool CanSendToHost() const { return phase_ == Phase::Syncing || phase_ == Phase::Connected; }

  engine::World& world_;
  NetworkConfig config_;
  std::unique_ptr<Transport> transport_;
  std::vector<std::unique_ptr<Transport>> closing_;  // shut down, still delivering their last messages

  bool listening_ = false;
  bool worldEnding_ = false;
  bool isServer_ = false;
  bool isClient_ = false;
  Phase phase_ = Phase::Idle;
  std::uint64_t handshakeNonce_ = 0;
  std::uint64_t localClientId_ = kServerClientId;
  std::uint64_t nextClientId_ = 1;
  NetworkObjectId nextObjectId_ = 1;

  std::vector<NetworkClient> clients_;
  std::map<PeerId, std::uint64_t> peerToClient_;
  std::map<PeerId, double> pendingPeers_;  // connected, not yet introduced: since when

  std::map<std::uint32_t, engine::Prefab> templates_;
  std::map<std::uint32_t, std::string> templateNames_;
  std::vector<engine::Ref<NetworkObject>> sceneObjects_;
  bool sceneObjectsDirty_ = false;
  std::map<std::uint32_t, SpawnMessage> pendingSceneSpawns_;  // client: spawns of scene objects not built yet
  std::map<NetworkObjectId, engine::Ref<NetworkObject>> spawned_;

  Traffic traffic_;
};

template <class Filter>
void NetworkManager::SendToClients(const std::vector<std::uint8_t>& bytes, Delivery delivery, Filter&& filter) {
  if (bytes.empty()) return;
  for (const auto& [peer, clientId] : peerToClient_) {
    if (filter(clientId)) SendBytes(peer, bytes, delivery);
  }
}

}  // namespace netcode
