// Spawning: the named templates both devices share, scene objects, spawns and despawns and the
// state a spawn carries.
#include "netcode/manager/NetworkManager.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/WorldInstance.hpp"
#include "netcode/manager/NetworkBehaviour.hpp"
#include "netcode/manager/NetworkTransform.hpp"
#include "netcode/manager/NetworkVariable.hpp"
#include "netcode/manager/Rpc.hpp"

namespace netcode {

namespace {

// Template ids are the FNV-1a hash of the name, so both devices agree without exchanging a table.
std::uint32_t TemplateIdOf(const std::string& name) {
  std::uint32_t hash = 2166136261U;
  for (const char c : name) {
    // The cast keeps a byte above 127 from being sign-extended where char is signed, so the hash
    // comes out the same on every platform.
    hash ^= static_cast<std::uint8_t>(c);
    hash *= 16777619U;
  }
  // Zero is kept free to mean "no template": SpawnObject refuses a non-scene object whose template
  // id is 0, and SpawnMessageFor sends 0 for scene objects. A name that hashes to 0 therefore
  // takes id 1.
  return hash == 0 ? 1 : hash;
}

}  // namespace

// ---- templates, references ----

void NetworkManager::RegisterTemplate(const std::string& name, engine::Prefab prefab) {
  const std::uint32_t id = TemplateIdOf(name);
  const auto known = templateNames_.find(id);
  // Only a different name under the same id is refused, and the first registration then stays in
  // force. Registering the same name again replaces its prefab.
  if (known != templateNames_.end() && known->second != name) {
    engine::log::Error("Template '{}' cannot be registered: its id collides with '{}'", name, known->second);
    return;
  }
  templates_[id] = std::move(prefab);
  templateNames_[id] = name;
}

bool NetworkManager::HasTemplate(const std::string& name) const { return templates_.contains(TemplateIdOf(name)); }

// Builds the object on this device alone; nothing is sent until SpawnObject runs. Returns null
// when the name is unknown or the prefab's root lacks a NetworkObject.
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
    // The prefab has already built its object in the world by now, so it has to be removed before
    // giving up.
    world_.Destroy(object);
    return nullptr;
  }
  // This id is what lets SpawnObject accept the object and tells clients which prefab to build.
  networkObject->templateId_ = id;
  return &object;
}

NetworkObject* NetworkManager::Resolve(const NetworkObjectRef& reference) const {
  return reference.valid ? SpawnedObject(reference.id) : nullptr;
}

NetworkObject* NetworkManager::SpawnedObject(NetworkObjectId id) const {
  const auto it = spawned_.find(id);
  if (it == spawned_.end()) return nullptr;
  // The map holds references, not ownership, so an entry can outlive its object. Callers get null
  // for that case as well as for an unknown id.
  NetworkObject* object = it->second.Get();
  return object != nullptr && object->spawned_ ? object : nullptr;
}

// ---- spawning ----

void NetworkManager::RegisterSceneObject(NetworkObject& object) {
  for (const auto& known : sceneObjects_) {
    NetworkObject* other = known.Get();
    // Registering the same object twice has no effect. A different live object with the same id is
    // reported, yet the new one is still added below.
    if (other == &object) return;
    if (other != nullptr && other->sceneObjectId_ == object.sceneObjectId_) {
      engine::log::Error("Scene objects '{}' and '{}' share the scene object id {}", other->gameObject().name(),
                         object.gameObject().name(), object.sceneObjectId_);
    }
  }
  sceneObjects_.push_back(world_.MakeRef(object));
  // Spawning waits for the next ProcessSceneObjects, which returns at once while this flag is
  // clear.
  sceneObjectsDirty_ = true;
}

// Host and client both come through here: the host spawns each scene object not yet spawned, while
// a client matches its objects to spawn messages that arrived before them.
void NetworkManager::ProcessSceneObjects() {
  if (!sceneObjectsDirty_) return;
  std::erase_if(sceneObjects_, [](const engine::Ref<NetworkObject>& ref) { return !ref; });
  // Leaving before the flag is cleared keeps the work waiting, so objects registered before a
  // session starts are handled once it is listening.
  if (!listening_) return;
  // Cleared before the loop, so that an object registered by a spawn callback sets it again and is
  // picked up by the next call.
  sceneObjectsDirty_ = false;
  // The loop runs over a copy because OnNetworkSpawn callbacks may register more scene objects and
  // reallocate the original vector.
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
    // The message is taken out and its entry erased before it is applied, so each stored spawn is
    // used once and callbacks that touch the map cannot invalidate the iterator.
    const SpawnMessage message = std::move(pending->second);
    pendingSceneSpawns_.erase(pending);
    ApplySpawnState(*object, message);
  }
}

// Works in a fixed order: check everything, record the spawn state, tell the other clients, then
// run the callbacks. A failed check leaves the object untouched.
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
  // A client needs one of two ways to find its copy: a scene object id to match, or a template id
  // to build from.
  if (!object.IsSceneObject() && object.templateId_ == 0) {
    engine::log::Error("'{}' cannot be spawned: it was not made from a registered template", name);
    return;
  }
  NetworkClient* owner = MutableClient(ownerClientId);
  if (owner == nullptr) {
    engine::log::Error("'{}' cannot be spawned for client {}: no such client is connected", name, ownerClientId);
    return;
  }
  // Must come before the spawn messages, since the variables in them are addressed by behaviour
  // index.
  object.GatherBehaviours();
  object.objectId_ = nextObjectId_++;
  object.ownerClientId_ = ownerClientId;
  object.isPlayerObject_ = isPlayerObject;
  object.destroyWithScene_ = destroyWithScene;
  object.spawned_ = true;
  spawned_[object.objectId_] = world_.MakeRef(object);
  if (isPlayerObject) owner->playerObject = world_.MakeRef(object);
  if (!destroyWithScene && object.transform().parent() == nullptr) world_.DontDestroyOnLoad(object.gameObject());
  // The message is built per client because CanRead may leave out variables for some of them.
  // Iterating a copy keeps the loop valid if clients_ changes while sending.
  for (const NetworkClient& client : std::vector<NetworkClient>(clients_)) {
    if (client.clientId == localClientId_) continue;
    if (const auto peer = PeerOf(client.clientId)) Send(*peer, SpawnMessageFor(object, client.clientId));
  }
  // Runs after the messages were built, so a variable changed in OnNetworkSpawn is not part of the
  // spawn state already sent.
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
  // Encoded while the object still carries its id, because Unregister ends by clearing the spawn
  // state.
  const auto bytes = EncodeMessage(DespawnMessage{object.objectId_, destroy});
  SendToClients(bytes, Delivery::Reliable, [](std::uint64_t) { return true; });
  // Passing false avoids a second despawn message. With the map entry gone, the Unregister
  // triggered by the object's destruction returns early too.
  Unregister(object, false);
  if (destroy) world_.Destroy(object.gameObject());
}

// The common end of every despawn, whether requested, received or caused by destruction. With
// notifyClients set, a listening host also tells the clients to destroy their copies.
void NetworkManager::Unregister(NetworkObject& object, bool notifyClients) {
  const auto it = spawned_.find(object.objectId_);
  // Makes repeated calls harmless, and ensures that an entry now held by another object is not
  // removed.
  if (!object.spawned_ || it == spawned_.end() || it->second.Get() != &object) return;
  // Erased ahead of the callbacks, so SpawnedObject no longer finds the object and a nested
  // Unregister stops at the check above.
  spawned_.erase(it);
  if (notifyClients && isServer_ && listening_) {
    const auto bytes = EncodeMessage(DespawnMessage{object.objectId_, true});
    SendToClients(bytes, Delivery::Reliable, [](std::uint64_t) { return true; });
  }
  // Behaviours are told before ClearSpawnState, so they can still read the object's id and owner
  // in OnNetworkDespawn.
  for (std::uint16_t i = 0; i < object.BehaviourCount(); ++i) {
    if (NetworkBehaviour* behaviour = object.BehaviourAt(i)) behaviour->OnNetworkDespawn();
  }
  for (NetworkClient& client : clients_) {
    if (client.playerObject.Get() == &object) client.playerObject.Reset();
  }
  object.ClearSpawnState();
}

void NetworkManager::DespawnAllLocally() {
  // Unregister erases from spawned_, so the loop needs its own copy.
  const auto objects = spawned_;
  for (const auto& [id, ref] : objects) {
    NetworkObject* object = ref.Get();
    if (object == nullptr) continue;
    const bool madeFromTemplate = !object->IsSceneObject();
    Unregister(*object, false);
    // Objects made from a template exist because of the session and go with it; scene objects stay
    // in their scene, merely unspawned.
    if (madeFromTemplate) world_.Destroy(object->gameObject());
  }
  // Drops the entries skipped above, whose objects were already gone.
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
      // The pair of behaviour index and variable index is the variable's address on the receiving
      // side, so both devices must build the same behaviours and variables in the same order.
      if (CanRead(*variable, clientId)) message.variables.push_back({i, variable->Index(), variable->ToWire()});
    }
  }
  return message;
}

// A variable not readable by everyone goes to the host and the owner. For an object owned by
// client 2, clients 0 and 2 may read it and client 3 may not.
bool NetworkManager::CanRead(const NetworkVariableBase& variable, std::uint64_t clientId) const {
  if (variable.ReadPermission() == VariableRead::Everyone || clientId == kServerClientId) return true;
  const NetworkObject* object = variable.Behaviour().networkObject();
  return object != nullptr && object->OwnerClientId() == clientId;
}

void NetworkManager::ApplySpawn(const SpawnMessage& message) {
  // Id 0 means "not spawned" and so can never name a spawned object.
  if (message.objectId == 0 || spawned_.contains(message.objectId)) {
    Drop("a spawn of object " + std::to_string(message.objectId) + ", which exists already or is invalid");
    return;
  }
  // A non-zero scene object id decides the path: an existing object is matched and keeps its local
  // pose, whereas a template object is built below and given the pose from the message.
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
    // ProcessSceneObjects applies the stored message once an object with this id is registered. A
    // later spawn for the same id replaces it.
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
  // The pose is set before ApplySpawnState so that OnNetworkSpawn already sees the object in its
  // place.
  created.transform().SetWorldPosition({message.position.x, message.position.y, message.position.z});
  created.transform().SetWorldRotation(
      glm::quat(message.rotation.w, message.rotation.x, message.rotation.y, message.rotation.z));
  ApplySpawnState(*object, message);
}

// The client's counterpart of SpawnObject: it takes id, owner and flags from the message instead
// of choosing them, and sends nothing.
void NetworkManager::ApplySpawnState(NetworkObject& object, const SpawnMessage& message) {
  object.GatherBehaviours();
  object.objectId_ = message.objectId;
  object.ownerClientId_ = message.ownerClientId;
  object.isPlayerObject_ = message.isPlayerObject;
  object.destroyWithScene_ = message.destroyWithScene;
  object.spawned_ = true;
  spawned_[object.objectId_] = world_.MakeRef(object);
  // Values are loaded before OnNetworkSpawn, so behaviours start from the host's state rather than
  // their defaults.
  for (const VariableState& state : message.variables) {
    NetworkBehaviour* behaviour = object.BehaviourAt(state.behaviourIndex);
    // The order matters: the behaviour must exist before its variable list is read, and the index
    // must be in range before it is used. A bad entry is dropped and the rest still apply.
    if (behaviour == nullptr || state.variableIndex >= behaviour->Variables().size() ||
        !behaviour->Variables()[state.variableIndex]->FromWire(state.value, false)) {
      Drop("a spawned variable that '" + object.gameObject().name() + "' does not have");
    }
  }
  // A client records just its own player object here, since its client list starts with itself
  // alone.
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
  // Unregistering first lets the behaviours hear of the despawn while the object is intact, and
  // leaves nothing for OnObjectDestroyed to do afterwards.
  Unregister(*object, false);
  if (message.destroy) world_.Destroy(object->gameObject());
}

}  // namespace netcode
