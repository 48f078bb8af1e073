#include "netcode/manager/NetworkManager.hpp"

#include <algorithm>
#include <random>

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

// A flood of bad messages must not become a flood of log lines.
constexpr std::uint64_t kDropsLoggedInFull = 50;
constexpr std::uint64_t kDropLogInterval = 1000;

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Template ids are the FNV-1a hash of the name, so both devices agree without exchanging a table.
std::uint32_t TemplateIdOf(const std::string& name) {
  std::uint32_t hash = 2166136261U;
  for (const char c : name) {
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 16777619U;
  }
  return hash == 0 ? 1 : hash;
}

std::uint64_t DrawNonce() {
  std::random_device device;
  return (static_cast<std::uint64_t>(device()) << 32) ^ device();
}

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

std::string DescribeArgs(const std::vector<Value>& args) {
  std::string text;
  for (const Value& arg : args) {
    if (!text.empty()) text += ", ";
    text += ValueTypeName(TypeOf(arg));
  }
  return "(" + text + ")";
}

}  // namespace

NetworkManager::NetworkManager(engine::World& world, NetworkConfig config) : world_(world), config_(std::move(config)) {
  const engine::World::Scope entered(world_);
  if (singleton == nullptr) singleton = this;
}

NetworkManager::~NetworkManager() {
  const engine::World::Scope entered(world_);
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
  if (transport_->State() != TransportState::Idle) {
    engine::log::Error("Cannot start as {}: the transport has been used already; set a fresh one", role);
    return false;
  }
  if (transport_->ChannelCount() <= std::max(config_.reliableChannel, config_.unreliableChannel)) {
    engine::log::Error("Cannot start as {}: the transport has {} channels, fewer than the manager uses", role,
                       transport_->ChannelCount());
    return false;
  }
  const bool started = asHost ? transport_->StartServer() : transport_->StartClient();
  if (!started) {
    engine::log::Error("Cannot start as {}: {}", role, transport_->LastError());
    transport_.reset();
    return false;
  }
  listening_ = true;
  isServer_ = asHost;
  isClient_ = true;
  clients_.clear();
  spawned_.clear();
  nextObjectId_ = 1;
  if (!asHost) {
    phase_ = Phase::Connecting;
    localClientId_ = kServerClientId;
    engine::log::Info("Network client started; connecting to the host");
    return true;
  }
  phase_ = Phase::Connected;
  localClientId_ = kServerClientId;
  nextClientId_ = 1;
  clients_.push_back({kServerClientId, {}});
  sceneObjectsDirty_ = true;
  ProcessSceneObjects();
  engine::log::Info("Network host started");
  onServerStarted.Raise();
  if (listening_) onClientConnected.Raise(localClientId_);
  return true;
}

void NetworkManager::Shutdown() { StopSession(false); }

void NetworkManager::StopSession(bool transportFailed) {
  if (!listening_) return;
  const engine::World::Scope entered(world_);
  const bool wasServer = isServer_;
  const bool wasClient = isClient_;
  DespawnAllLocally();
  listening_ = false;
  phase_ = Phase::Idle;
  clients_.clear();
  peerToClient_.clear();
  pendingPeers_.clear();
  pendingSceneSpawns_.clear();
  if (transport_) {
    if (!transportFailed) transport_->Shutdown();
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
  if (const auto peer = PeerOf(clientId)) transport_->DisconnectPeer(*peer);
}

std::vector<std::uint64_t> NetworkManager::ConnectedClientsIds() const {
  std::vector<std::uint64_t> ids;
  for (const NetworkClient& client : clients_) ids.push_back(client.clientId);
  return ids;
}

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

std::optional<PeerId> NetworkManager::PeerOf(std::uint64_t clientId) const {
  for (const auto& [peer, id] : peerToClient_) {
    if (id == clientId) return peer;
  }
  return std::nullopt;
}

std::string NetworkManager::Describe(std::uint64_t clientId) const {
  return isServer_ ? "client " + std::to_string(clientId) : std::string("the host");
}

// ---- templates, references ----

void NetworkManager::RegisterTemplate(const std::string& name, engine::Prefab prefab) {
  const std::uint32_t id = TemplateIdOf(name);
  const auto known = templateNames_.find(id);
  if (known != templateNames_.end() && known->second != name) {
    engine::log::Error("Template '{}' cannot be registered: its id collides with '{}'", name, known->second);
    return;
  }
  templates_[id] = std::move(prefab);
  templateNames_[id] = name;
}

bool NetworkManager::HasTemplate(const std::string& name) const { return templates_.contains(TemplateIdOf(name)); }

engine::GameObject* NetworkManager::InstantiateTemplate(const std::string& name) {
  const std::uint32_t id = TemplateIdOf(name);
  const auto it = templates_.find(id);
  if (it == templates_.end()) {
    engine::log::Error("No networked template is registered as '{}'", name);
    return nullptr;
  }
  engine::GameObject& object = it->second(world_);
  auto* networkObject = object.GetComponent<NetworkObject>();
  if (networkObject == nullptr) {
    engine::log::Error("Template '{}' has no NetworkObject on its root object", name);
    world_.Destroy(object);
    return nullptr;
  }
  networkObject->templateId_ = id;
  return &object;
}

NetworkObject* NetworkManager::Resolve(const NetworkObjectRef& reference) const {
  return reference.valid ? SpawnedObject(reference.id) : nullptr;
}

NetworkObject* NetworkManager::SpawnedObject(NetworkObjectId id) const {
  const auto it = spawned_.find(id);
  if (it == spawned_.end()) return nullptr;
  NetworkObject* object = it->second.Get();
  return object != nullptr && object->spawned_ ? object : nullptr;
}

// ---- spawning ----

void NetworkManager::RegisterSceneObject(NetworkObject& object) {
  for (const auto& known : sceneObjects_) {
    NetworkObject* other = known.Get();
    if (other == &object) return;
    if (other != nullptr && other->sceneObjectId_ == object.sceneObjectId_) {
      engine::log::Error("Scene objects '{}' and '{}' share the scene object id {}", other->gameObject().name(),
                         object.gameObject().name(), object.sceneObjectId_);
    }
  }
  sceneObjects_.push_back(world_.MakeRef(object));
  sceneObjectsDirty_ = true;
}

void NetworkManager::ProcessSceneObjects() {
  if (!sceneObjectsDirty_) return;
  std::erase_if(sceneObjects_, [](const engine::Ref<NetworkObject>& ref) { return !ref; });
  if (!listening_) return;
  sceneObjectsDirty_ = false;
  const std::vector<engine::Ref<NetworkObject>> objects = sceneObjects_;
  for (const auto& ref : objects) {
    NetworkObject* object = ref.Get();
    if (object == nullptr || object->spawned_ || object->gameObject().IsBeingDestroyed()) continue;
    if (isServer_) {
      SpawnObject(*object, kServerClientId, false, true);
      continue;
    }
    const auto pending = pendingSceneSpawns_.find(object->sceneObjectId_);
    if (pending == pendingSceneSpawns_.end()) continue;
    const SpawnMessage message = std::move(pending->second);
    pendingSceneSpawns_.erase(pending);
    ApplySpawnState(*object, message);
  }
}

void NetworkManager::SpawnObject(NetworkObject& object, std::uint64_t ownerClientId, bool isPlayerObject,
                                 bool destroyWithScene) {
  const std::string& name = object.gameObject().name();
  if (!listening_ || !isServer_) {
    engine::log::Error("'{}' cannot be spawned: only a running host spawns objects", name);
    return;
  }
  if (object.spawned_) {
    engine::log::Warn("'{}' is spawned already", name);
    return;
  }
  if (!object.IsSceneObject() && object.templateId_ == 0) {
    engine::log::Error("'{}' cannot be spawned: it was not made from a registered template", name);
    return;
  }
  NetworkClient* owner = MutableClient(ownerClientId);
  if (owner == nullptr) {
    engine::log::Error("'{}' cannot be spawned for client {}: no such client is connected", name, ownerClientId);
    return;
  }
  object.GatherBehaviours();
  object.objectId_ = nextObjectId_++;
  object.ownerClientId_ = ownerClientId;
  object.isPlayerObject_ = isPlayerObject;
  object.destroyWithScene_ = destroyWithScene;
  object.spawned_ = true;
  spawned_[object.objectId_] = world_.MakeRef(object);
  if (isPlayerObject) owner->playerObject = world_.MakeRef(object);
  if (!destroyWithScene && object.transform().parent() == nullptr) world_.DontDestroyOnLoad(object.gameObject());
  for (const NetworkClient& client : std::vector<NetworkClient>(clients_)) {
    if (client.clientId == localClientId_) continue;
    if (const auto peer = PeerOf(client.clientId)) Send(*peer, SpawnMessageFor(object, client.clientId));
  }
  for (std::uint16_t i = 0; i < object.BehaviourCount(); ++i) {
    if (NetworkBehaviour* behaviour = object.BehaviourAt(i)) behaviour->OnNetworkSpawn();
  }
}

void NetworkManager::DespawnObject(NetworkObject& object, bool destroy) {
  if (!listening_ || !isServer_) {
    engine::log::Error("'{}' cannot be despawned: only a running host despawns objects", object.gameObject().name());
    return;
  }
  if (!object.spawned_) {
    engine::log::Warn("'{}' is not spawned; nothing to despawn", object.gameObject().name());
    return;
  }
  const auto bytes = EncodeMessage(DespawnMessage{object.objectId_, destroy});
  SendToClients(bytes, Delivery::Reliable, [](std::uint64_t) { return true; });
  Unregister(object, false);
  if (destroy) world_.Destroy(object.gameObject());
}

void NetworkManager::Unregister(NetworkObject& object, bool notifyClients) {
  const auto it = spawned_.find(object.objectId_);
  if (!object.spawned_ || it == spawned_.end() || it->second.Get() != &object) return;
  spawned_.erase(it);
  if (notifyClients && isServer_ && listening_) {
    const auto bytes = EncodeMessage(DespawnMessage{object.objectId_, true});
    SendToClients(bytes, Delivery::Reliable, [](std::uint64_t) { return true; });
  }
  for (std::uint16_t i = 0; i < object.BehaviourCount(); ++i) {
    if (NetworkBehaviour* behaviour = object.BehaviourAt(i)) behaviour->OnNetworkDespawn();
  }
  for (NetworkClient& client : clients_) {
    if (client.playerObject.Get() == &object) client.playerObject.Reset();
  }
  object.ClearSpawnState();
}

void NetworkManager::DespawnAllLocally() {
  const auto objects = spawned_;
  for (const auto& [id, ref] : objects) {
    NetworkObject* object = ref.Get();
    if (object == nullptr) continue;
    const bool madeFromTemplate = !object->IsSceneObject();
    Unregister(*object, false);
    if (madeFromTemplate) world_.Destroy(object->gameObject());
  }
  spawned_.clear();
}

SpawnMessage NetworkManager::SpawnMessageFor(const NetworkObject& object, std::uint64_t clientId) const {
  SpawnMessage message;
  message.objectId = object.objectId_;
  message.templateId = object.IsSceneObject() ? 0 : object.templateId_;
  message.sceneObjectId = object.sceneObjectId_;
  message.ownerClientId = object.ownerClientId_;
  message.isPlayerObject = object.isPlayerObject_;
  message.destroyWithScene = object.destroyWithScene_;
  const glm::vec3 position = object.transform().WorldPosition();
  const glm::quat rotation = object.transform().WorldRotation();
  message.position = {position.x, position.y, position.z};
  message.rotation = {rotation.x, rotation.y, rotation.z, rotation.w};
  for (std::uint16_t i = 0; i < object.BehaviourCount(); ++i) {
    const NetworkBehaviour* behaviour = object.BehaviourAt(i);
    if (behaviour == nullptr) continue;
    for (const NetworkVariableBase* variable : behaviour->Variables()) {
      if (CanRead(*variable, clientId)) message.variables.push_back({i, variable->Index(), variable->ToWire()});
    }
  }
  return message;
}

bool NetworkManager::CanRead(const NetworkVariableBase& variable, std::uint64_t clientId) const {
  if (variable.ReadPermission() == VariableRead::Everyone || clientId == kServerClientId) return true;
  const NetworkObject* object = variable.Behaviour().networkObject();
  return object != nullptr && object->OwnerClientId() == clientId;
}

void NetworkManager::ApplySpawn(const SpawnMessage& message) {
  if (message.objectId == 0 || spawned_.contains(message.objectId)) {
    Drop("a spawn of object " + std::to_string(message.objectId) + ", which exists already or is invalid");
    return;
  }
  if (message.sceneObjectId != 0) {
    for (const auto& ref : sceneObjects_) {
      NetworkObject* object = ref.Get();
      if (object != nullptr && !object->spawned_ && object->sceneObjectId_ == message.sceneObjectId &&
          !object->gameObject().IsBeingDestroyed()) {
        ApplySpawnState(*object, message);
        return;
      }
    }
    // The scene holding it may not be built yet on this device.
    pendingSceneSpawns_[message.sceneObjectId] = message;
    return;
  }
  const auto it = templates_.find(message.templateId);
  if (it == templates_.end()) {
    Drop("a spawn of template " + std::to_string(message.templateId) + ", which is not registered here");
    return;
  }
  engine::GameObject& created = it->second(world_);
  auto* object = created.GetComponent<NetworkObject>();
  if (object == nullptr) {
    engine::log::Error("Template '{}' has no NetworkObject on its root object", templateNames_[message.templateId]);
    world_.Destroy(created);
    return;
  }
  object->templateId_ = message.templateId;
  created.transform().SetWorldPosition({message.position.x, message.position.y, message.position.z});
  created.transform().SetWorldRotation(
      glm::quat(message.rotation.w, message.rotation.x, message.rotation.y, message.rotation.z));
  ApplySpawnState(*object, message);
}

void NetworkManager::ApplySpawnState(NetworkObject& object, const SpawnMessage& message) {
  object.GatherBehaviours();
  object.objectId_ = message.objectId;
  object.ownerClientId_ = message.ownerClientId;
  object.isPlayerObject_ = message.isPlayerObject;
  object.destroyWithScene_ = message.destroyWithScene;
  object.spawned_ = true;
  spawned_[object.objectId_] = world_.MakeRef(object);
  for (const VariableState& state : message.variables) {
    NetworkBehaviour* behaviour = object.BehaviourAt(state.behaviourIndex);
    if (behaviour == nullptr || state.variableIndex >= behaviour->Variables().size() ||
        !behaviour->Variables()[state.variableIndex]->FromWire(state.value, false)) {
      Drop("a spawned variable that '" + object.gameObject().name() + "' does not have");
    }
  }
  if (message.isPlayerObject && message.ownerClientId == localClientId_) {
    if (NetworkClient* self = MutableClient(localClientId_)) self->playerObject = world_.MakeRef(object);
  }
  if (!message.destroyWithScene && object.transform().parent() == nullptr) world_.DontDestroyOnLoad(object.gameObject());
  for (std::uint16_t i = 0; i < object.BehaviourCount(); ++i) {
    if (NetworkBehaviour* behaviour = object.BehaviourAt(i)) behaviour->OnNetworkSpawn();
  }
}

void NetworkManager::ApplyDespawn(const DespawnMessage& message) {
  NetworkObject* object = SpawnedObject(message.objectId);
  if (object == nullptr) {
    Drop("a despawn of object " + std::to_string(message.objectId) + ", which is not spawned here");
    return;
  }
  Unregister(*object, false);
  if (message.destroy) world_.Destroy(object->gameObject());
}

// ---- remote calls, variables, transforms ----

bool NetworkManager::RouteServerRpc(RpcBase& rpc, std::vector<Value> args, std::uint64_t& localSender) {
  const NetworkObject* object = rpc.Behaviour().networkObject();
  if (!listening_) {
    engine::log::Warn("{} ignored: the network is not running", rpc.Name());
    return false;
  }
  if (object == nullptr || !object->spawned_) {
    engine::log::Warn("{} on '{}' ignored: the object is not spawned", rpc.Name(), rpc.Behaviour().gameObject().name());
    return false;
  }
  if (rpc.RequiresOwnership() && object->ownerClientId_ != localClientId_) {
    engine::log::Error("Only the owner can invoke a ServerRpc that requires ownership!");
    return false;
  }
  if (isServer_) {
    localSender = localClientId_;
    return true;
  }
  if (!CanSendToHost()) {
    engine::log::Warn("{} ignored: not connected to the host yet", rpc.Name());
    return false;
  }
  Send(kServerPeerId, RpcMessage{object->objectId_, rpc.Behaviour().BehaviourIndex(), rpc.Id(), std::move(args)});
  return false;
}

bool NetworkManager::RouteClientRpc(RpcBase& rpc, std::vector<Value> args, const std::vector<std::uint64_t>* targets,
                                    std::uint64_t& localSender) {
  const NetworkObject* object = rpc.Behaviour().networkObject();
  if (!listening_) {
    engine::log::Warn("{} ignored: the network is not running", rpc.Name());
    return false;
  }
  if (!isServer_) {
    engine::log::Error("{} ignored: only the host sends a ClientRpc", rpc.Name());
    return false;
  }
  if (object == nullptr || !object->spawned_) {
    engine::log::Warn("{} on '{}' ignored: the object is not spawned", rpc.Name(), rpc.Behaviour().gameObject().name());
    return false;
  }
  ByteWriter writer;
  if (!EncodeMessage(RpcMessage{object->objectId_, rpc.Behaviour().BehaviourIndex(), rpc.Id(), std::move(args)},
                     writer)) {
    engine::log::Error("{} cannot be sent: {}", rpc.Name(), ToString(writer.Error()));
    return false;
  }
  const auto targeted = [targets](std::uint64_t id) {
    return targets == nullptr || std::find(targets->begin(), targets->end(), id) != targets->end();
  };
  if (targets != nullptr) {
    for (const std::uint64_t id : *targets) {
      if (FindClient(id) == nullptr) engine::log::Warn("{}: client {} is not connected", rpc.Name(), id);
    }
  }
  SendToClients(writer.Bytes(), Delivery::Reliable, targeted);
  localSender = localClientId_;
  return targeted(localClientId_);
}

void NetworkManager::PublishVariable(NetworkVariableBase& variable) {
  const NetworkObject* object = variable.Behaviour().networkObject();
  if (!listening_ || object == nullptr || !object->spawned_) return;
  const auto bytes = EncodeMessage(VariableUpdateMessage{object->objectId_, variable.Behaviour().BehaviourIndex(),
                                                         variable.Index(), variable.ToWire()});
  if (bytes.empty()) {
    engine::log::Error("A replicated variable of '{}' cannot be encoded", object->gameObject().name());
    return;
  }
  if (isServer_) {
    SendToClients(bytes, Delivery::Reliable, [&](std::uint64_t id) { return CanRead(variable, id); });
  } else if (CanSendToHost()) {
    SendBytes(kServerPeerId, bytes, Delivery::Reliable);
  }
}

void NetworkManager::SendTransform(NetworkObject& object, const TransformSyncMessage& message, Delivery delivery) {
  if (!listening_ || !object.spawned_) return;
  const auto bytes = EncodeMessage(message);
  if (bytes.empty()) return;
  if (isServer_) {
    SendToClients(bytes, delivery, [](std::uint64_t) { return true; });
  } else if (CanSendToHost()) {
    SendBytes(kServerPeerId, bytes, delivery);
  }
}

NetworkBehaviour* NetworkManager::BehaviourFor(NetworkObjectId id, std::uint16_t behaviourIndex, std::string_view what,
                                               std::uint64_t sender) {
  NetworkObject* object = SpawnedObject(id);
  if (object == nullptr) {
    Drop(fmt::format("a {} for object {} from {}, which is not spawned here", what, id, Describe(sender)));
    return nullptr;
  }
  NetworkBehaviour* behaviour = object->BehaviourAt(behaviourIndex);
  if (behaviour == nullptr) {
    Drop(fmt::format("a {} for behaviour {} of '{}' from {}, which has no such behaviour", what, behaviourIndex,
                     object->gameObject().name(), Describe(sender)));
  }
  return behaviour;
}

void NetworkManager::ServeRpc(std::uint64_t sender, const RpcMessage& message) {
  NetworkBehaviour* behaviour = BehaviourFor(message.objectId, message.behaviourIndex, "remote call", sender);
  if (behaviour == nullptr) return;
  if (message.rpcId >= behaviour->Rpcs().size()) {
    Drop(fmt::format("remote call {} of {} from {}, which has no such call", message.rpcId, behaviour->TypeName(),
                     Describe(sender)));
    return;
  }
  RpcBase& rpc = *behaviour->Rpcs()[message.rpcId];
  const RpcKind expected = isServer_ ? RpcKind::Server : RpcKind::Client;
  if (rpc.Kind() != expected) {
    Drop(fmt::format("{} from {}, which does not run on this device", rpc.Name(), Describe(sender)));
    return;
  }
  if (isServer_ && rpc.RequiresOwnership() && behaviour->OwnerClientId() != sender) {
    if (!CountDrop()) return;
    engine::log::Error("Only the owner can invoke a ServerRpc that requires ownership!");
    engine::log::Info("Refused {} on '{}' from client {}, which does not own it ({} dropped so far)", rpc.Name(),
                      behaviour->gameObject().name(), sender, traffic_.messagesDropped);
    return;
  }
  if (!rpc.InvokeFromWire(message.args, RpcContext{sender})) {
    Drop(fmt::format("{} from {} with arguments {} that do not match the call", rpc.Name(), Describe(sender),
                     DescribeArgs(message.args)));
  }
}

void NetworkManager::ServeVariable(std::uint64_t sender, const VariableUpdateMessage& message) {
  NetworkBehaviour* behaviour = BehaviourFor(message.objectId, message.behaviourIndex, "variable update", sender);
  if (behaviour == nullptr) return;
  if (message.variableIndex >= behaviour->Variables().size()) {
    Drop(fmt::format("variable {} of {} from {}, which has no such variable", message.variableIndex,
                     behaviour->TypeName(), Describe(sender)));
    return;
  }
  NetworkVariableBase& variable = *behaviour->Variables()[message.variableIndex];
  if (isServer_ && (variable.WritePermission() != VariableWrite::Owner || behaviour->OwnerClientId() != sender)) {
    if (!CountDrop()) return;
    engine::log::Error("A replicated variable of {} on '{}' may not be written by client {}; the write is refused ({} dropped so far)",
                       behaviour->TypeName(), behaviour->gameObject().name(), sender, traffic_.messagesDropped);
    return;
  }
  if (!variable.FromWire(message.value, true)) {
    Drop(fmt::format("a value of type {} for a variable of {} from {}", ValueTypeName(TypeOf(message.value)),
                     behaviour->TypeName(), Describe(sender)));
    return;
  }
  if (!isServer_) return;
  // The owner's write goes on to the other devices that read it.
  const auto bytes = EncodeMessage(message);
  SendToClients(bytes, Delivery::Reliable,
                [&](std::uint64_t id) { return id != sender && CanRead(variable, id); });
}

void NetworkManager::ServeTransform(std::uint64_t sender, const TransformSyncMessage& message, Delivery delivery) {
  NetworkObject* object = SpawnedObject(message.objectId);
  // Unreliable updates can trail a despawn; that is no fault of the sender.
  if (object == nullptr) return;
  NetworkTransform* sync = object->FindBehaviour<NetworkTransform>();
  if (sync == nullptr) {
    Drop(fmt::format("a transform update for '{}' from {}, which has no transform sync", object->gameObject().name(),
                     Describe(sender)));
    return;
  }
  if (isServer_ && (sync->AuthorityMode() != TransformAuthority::Owner || object->ownerClientId_ != sender)) {
    Drop(fmt::format("a transform update for '{}' from client {}, which does not drive it", object->gameObject().name(),
                     sender));
    return;
  }
  if (sync->IsAuthority()) return;
  sync->ReceiveSync(message, delivery);
  if (!isServer_) return;
  const auto bytes = EncodeMessage(message);
  SendToClients(bytes, delivery, [sender](std::uint64_t id) { return id != sender; });
}

// ---- transport events ----

void NetworkManager::OnPreFrame() {
  ServiceClosingTransports();
  PollTransport();
  ExpireHandshakes();
  ProcessSceneObjects();
}

void NetworkManager::OnSceneLoaded(const std::string& /*sceneName*/) { ProcessSceneObjects(); }

void NetworkManager::OnObjectDestroyed(engine::GameObject& object) {
  if (auto* networkObject = object.GetComponent<NetworkObject>()) Unregister(*networkObject, !worldEnding_);
}

// A device that quits leaves its peers to hear of its going when its transport closes; the objects
// destroyed with its world are its own affair, not despawns for them to follow (that would empty
// their scenes of the very objects that tell them of the loss).
void NetworkManager::OnWorldEnding() { worldEnding_ = true; }

void NetworkManager::ServiceClosingTransports() {
  for (auto& transport : closing_) {
    while (transport->Poll()) {
    }
  }
  std::erase_if(closing_, [](const auto& transport) { return transport->State() == TransportState::Closed; });
}

void NetworkManager::PollTransport() {
  Transport* transport = transport_.get();
  if (transport == nullptr || !listening_) return;
  // A handler may shut the session down (the transport then moves to closing_) or start another.
  while (listening_ && transport_.get() == transport) {
    auto event = transport->Poll();
    if (!event) break;
    HandleEvent(*event);
  }
}

void NetworkManager::ExpireHandshakes() {
  if (!isServer_) return;
  for (auto it = pendingPeers_.begin(); it != pendingPeers_.end();) {
    if (Now() - it->second < config_.handshakeTimeout) {
      ++it;
      continue;
    }
    engine::log::Warn("Peer {} connected but did not introduce itself; disconnecting it", it->first);
    transport_->DisconnectPeer(it->first);
    it = pendingPeers_.erase(it);
  }
}

void NetworkManager::HandleEvent(TransportEvent& event) {
  switch (event.type) {
    case TransportEventType::Connected:
      if (isServer_) {
        pendingPeers_[event.peer] = Now();
      } else if (phase_ == Phase::Connecting) {
        phase_ = Phase::Handshaking;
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
      onTransportFailure.Raise();
      StopSession(true);
      return;
  }
}

void NetworkManager::HandleData(PeerId peer, std::uint8_t channel, std::span<const std::uint8_t> bytes) {
  auto decoded = DecodeMessage(bytes);
  if (!decoded) {
    Drop(fmt::format("a malformed message of {} bytes from peer {} ({} at byte {})", bytes.size(), peer,
                     ToString(decoded.Error().code), decoded.Error().offset));
    return;
  }
  const Delivery delivery = channel == config_.unreliableChannel ? Delivery::Unreliable : Delivery::Reliable;
  if (isServer_) {
    HandleOnServer(peer, delivery, decoded.Value());
  } else {
    HandleOnClient(delivery, decoded.Value());
  }
}

void NetworkManager::HandleOnServer(PeerId peer, Delivery delivery, NetMessage& message) {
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
  const std::uint64_t sender = it->second;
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
  const bool accepted = phase_ == Phase::Syncing || phase_ == Phase::Connected;
  std::visit(Overloaded{
                 [&](const HandshakeAcceptMessage& m) {
                   if (phase_ != Phase::Handshaking || m.nonce != handshakeNonce_) {
                     Drop("an unexpected handshake accept");
                     return;
                   }
                   phase_ = Phase::Syncing;
                   localClientId_ = m.clientId;
                   clients_ = {{localClientId_, {}}};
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
                   if (accepted) ServeTransform(kServerClientId, m, delivery);
                 },
                 [&](const HandshakeMessage&) { Drop("a handshake sent to a client"); },
             },
             message);
}

void NetworkManager::AcceptClient(PeerId peer, const HandshakeMessage& handshake) {
  pendingPeers_.erase(peer);
  if (handshake.appVersion != config_.appVersion) {
    Refuse(peer, "version " + handshake.appVersion + " cannot join a host of version " + config_.appVersion);
    return;
  }
  if (clients_.size() - 1 >= config_.maxConnectedClients) {
    Refuse(peer, "the host has no room for another player");
    return;
  }
  const std::uint64_t clientId = nextClientId_++;
  peerToClient_[peer] = clientId;
  Send(peer, HandshakeAcceptMessage{clientId, kServerClientId, handshake.nonce});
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
  if (pendingPeers_.erase(peer) > 0) return;
  const auto it = peerToClient_.find(peer);
  if (it == peerToClient_.end()) return;
  const std::uint64_t clientId = it->second;
  engine::log::Info("Client {} disconnected", clientId);
  // Still listed, with its player object, while the notice runs.
  onClientDisconnected.Raise(clientId);
  if (!listening_) return;
  peerToClient_.erase(peer);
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
  if (phase_ == Phase::Connected) onClientDisconnected.Raise(localClientId_);
  StopSession(false);
}

// ---- sending ----

template <class Filter>
void NetworkManager::SendToClients(const std::vector<std::uint8_t>& bytes, Delivery delivery, Filter&& filter) {
  if (bytes.empty()) return;
  for (const auto& [peer, clientId] : peerToClient_) {
    if (filter(clientId)) SendBytes(peer, bytes, delivery);
  }
}

void NetworkManager::Send(PeerId peer, const NetMessage& message) {
  ByteWriter writer;
  if (!EncodeMessage(message, writer)) {
    engine::log::Error("A {} cannot be encoded: {}", KindName(message), ToString(writer.Error()));
    return;
  }
  SendBytes(peer, writer.Bytes(), Delivery::Reliable);
}

bool NetworkManager::SendBytes(PeerId peer, const std::vector<std::uint8_t>& bytes, Delivery delivery) {
  if (!transport_) return false;
  const std::uint8_t channel = delivery == Delivery::Reliable ? config_.reliableChannel : config_.unreliableChannel;
  if (!transport_->Send(peer, channel, bytes, delivery)) {
    engine::log::Warn("The transport did not take a message of {} bytes for peer {}", bytes.size(), peer);
    return false;
  }
  ++traffic_.messagesSent;
  traffic_.bytesSent += bytes.size();
  return true;
}

void NetworkManager::Drop(const std::string& why) {
  if (CountDrop()) engine::log::Warn("Dropped {} ({} dropped so far)", why, traffic_.messagesDropped);
}

// A peer decides how many messages are refused, so only the first ones and then one in every interval
// are logged: a flood must not overwrite the log.
bool NetworkManager::CountDrop() {
  ++traffic_.messagesDropped;
  return traffic_.messagesDropped <= kDropsLoggedInFull || traffic_.messagesDropped % kDropLogInterval == 0;
}

}  // namespace netcode
