/*
 * Answers a component's questions about its network state through the world's NetworkManager and
 * the nearest NetworkObject, and keeps the lists of its remote calls and variables. Without a
 * manager or object the yes-or-no queries give false, so they can be asked before a spawn.
 * Messages name a call or variable by its position in these lists, so devices must register them
 * in the same order.
 */
#include "netcode/manager/NetworkBehaviour.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "netcode/manager/NetworkManager.hpp"
#include "netcode/manager/NetworkObject.hpp"

namespace netcode {

NetworkManager* NetworkBehaviour::networkManager() const { return world().FindSystem<NetworkManager>(); }

NetworkObject* NetworkBehaviour::networkObject() const {
  // The cached pointer is null until the object gathers its behaviours; until then the search
  // climbs from this transform towards the root and takes the nearest match.
  if (object_ != nullptr) return object_;
  for (const engine::Transform* t = &transform(); t != nullptr; t = t->parent()) {
    if (auto* found = t->gameObject().GetComponent<NetworkObject>()) return found;
  }
  return nullptr;
}

bool NetworkBehaviour::IsServer() const {
  const NetworkManager* manager = networkManager();
  return manager != nullptr && manager->IsServer();
}

bool NetworkBehaviour::IsHost() const {
  const NetworkManager* manager = networkManager();
  return manager != nullptr && manager->IsHost();
}

bool NetworkBehaviour::IsClient() const {
  const NetworkManager* manager = networkManager();
  return manager != nullptr && manager->IsClient();
}

bool NetworkBehaviour::IsSpawned() const {
  const NetworkObject* object = networkObject();
  return object != nullptr && object->IsSpawned();
}

bool NetworkBehaviour::IsOwner() const {
  const NetworkObject* object = networkObject();
  return object != nullptr && object->IsOwner();
}

bool NetworkBehaviour::IsOwnedByServer() const {
  const NetworkObject* object = networkObject();
  return object != nullptr && object->IsOwnedByServer();
}

bool NetworkBehaviour::IsLocalPlayer() const {
  const NetworkObject* object = networkObject();
  return object != nullptr && object->IsLocalPlayer();
}

std::uint64_t NetworkBehaviour::OwnerClientId() const {
  const NetworkObject* object = networkObject();
  // Without an object the answer is the host's id, so it does not prove that the host owns
  // something.
  return object != nullptr ? object->OwnerClientId() : kServerClientId;
}

std::uint16_t NetworkBehaviour::RegisterRpc(RpcBase& rpc) {
  rpcs_.push_back(&rpc);
  // The first call registered gets 0 and the next 1; ServeRpc uses that number to index Rpcs().
  return static_cast<std::uint16_t>(rpcs_.size() - 1);
}

std::uint16_t NetworkBehaviour::RegisterVariable(NetworkVariableBase& variable) {
  variables_.push_back(&variable);
  return static_cast<std::uint16_t>(variables_.size() - 1);
}

}  // namespace netcode
