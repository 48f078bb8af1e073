/*
 * Gives a networked object its identity on this device and hands spawn and despawn requests to the
 * world's NetworkManager, which does the actual work. The manager is looked up afresh on each
 * call, so nothing here holds a pointer to it. Scene objects register through a nonzero id.
 * GatherBehaviours numbers the behaviours below the object, and BehaviourAt turns such a number
 * back into a behaviour.
 */
#include "netcode/manager/NetworkObject.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "netcode/manager/NetworkBehaviour.hpp"
#include "netcode/manager/NetworkManager.hpp"

namespace netcode {

namespace {

// Depth first: an object's own components in order, then its children. A root with two behaviours
// and a child with one give indices 0, 1 and 2, so reordering components or children changes the
// numbering.
void Gather(engine::GameObject& object, const NetworkObject& root, std::vector<NetworkBehaviour*>& out) {
  // A nested NetworkObject keeps its whole subtree for itself, so no behaviour is gathered under
  // two roots.
  if (&object != &root.gameObject() && object.GetComponent<NetworkObject>() != nullptr) return;
  for (const auto& component : object.components()) {
    if (auto* behaviour = dynamic_cast<NetworkBehaviour*>(component.get())) out.push_back(behaviour);
  }
  for (engine::Transform* child : object.transform().children()) Gather(child->gameObject(), root, out);
}

}  // namespace

NetworkManager* NetworkObject::networkManager() const { return world().FindSystem<NetworkManager>(); }

void NetworkObject::SetSceneObjectId(std::uint32_t sceneObjectId) {
  if (sceneObjectId == 0) {
    engine::log::Error("'{}': a scene object id must not be 0", gameObject().name());
    return;
  }
  // Stored before the manager lookup, so the id stays set even when registration fails.
  sceneObjectId_ = sceneObjectId;
  NetworkManager* manager = networkManager();
  if (manager == nullptr) {
    engine::log::Error("'{}' is a networked scene object but this world has no network manager",
                       gameObject().name());
    return;
  }
  manager->RegisterSceneObject(*this);
}

void NetworkObject::Awake() {
  // Zero means no scene id yet; SetSceneObjectId registers the object itself if one comes later.
  if (sceneObjectId_ == 0) return;
  if (NetworkManager* manager = networkManager()) manager->RegisterSceneObject(*this);
}

bool NetworkObject::IsOwner() const {
  const NetworkManager* manager = networkManager();
  // The spawned check matters because an unspawned object's owner is reset to kServerClientId,
  // which would match on a host.
  return spawned_ && manager != nullptr && manager->IsListening() && manager->LocalClientId() == ownerClientId_;
}

NetworkObjectRef NetworkObject::Ref() const { return spawned_ ? NetworkObjectRef::To(objectId_) : NetworkObjectRef{}; }

void NetworkObject::Spawn(bool destroyWithScene) { SpawnWithOwnership(kServerClientId, destroyWithScene); }

void NetworkObject::SpawnWithOwnership(std::uint64_t clientId, bool destroyWithScene) {
  if (NetworkManager* manager = networkManager()) {
    manager->SpawnObject(*this, clientId, false, destroyWithScene);
  } else {
    engine::log::Error("'{}' cannot be spawned: this world has no network manager", gameObject().name());
  }
}

void NetworkObject::SpawnAsPlayerObject(std::uint64_t clientId, bool destroyWithScene) {
  if (NetworkManager* manager = networkManager()) {
    manager->SpawnObject(*this, clientId, true, destroyWithScene);
  } else {
    engine::log::Error("'{}' cannot be spawned: this world has no network manager", gameObject().name());
  }
}

void NetworkObject::Despawn(bool destroy) {
  if (NetworkManager* manager = networkManager()) manager->DespawnObject(*this, destroy);
}

NetworkBehaviour* NetworkObject::BehaviourAt(std::uint16_t index) const {
  return index < behaviours_.size() ? behaviours_[index].Get() : nullptr;
}

void NetworkObject::GatherBehaviours() {
  std::vector<NetworkBehaviour*> found;
  Gather(gameObject(), *this, found);
  behaviours_.clear();
  for (std::size_t i = 0; i < found.size(); ++i) {
    found[i]->object_ = this;
    found[i]->behaviourIndex_ = static_cast<std::uint16_t>(i);
    behaviours_.push_back(world().MakeRef(*found[i]));
  }
}

// Leaves the scene id and the gathered behaviours in place.
void NetworkObject::ClearSpawnState() {
  spawned_ = false;
  objectId_ = 0;
  ownerClientId_ = kServerClientId;
  isPlayerObject_ = false;
}

}  // namespace netcode
