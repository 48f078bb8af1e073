#pragma once
// Makes a scene object exist on every device under one network id. Two kinds:
// - placed in a scene: the scene builder gives it a stable id (SetSceneObjectId) that is the same on
//   every device; the host spawns it when hosting starts, a client matches it when it connects; the
//   host owns it;
// - made from a registered template (NetworkManager::RegisterTemplate / InstantiateTemplate) and
//   spawned by the host, owned by the host or by a client, possibly as that client's player object.
// Only the host spawns and despawns. An object destroyed while spawned (its scene unloading, a Destroy)
// is despawned on every device.

#include <cstdint>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "netcode/codec/WireTypes.hpp"

namespace netcode {

class NetworkManager;
class NetworkBehaviour;

inline constexpr std::uint64_t kServerClientId = 0;

class NetworkObject final : public engine::Component {
 public:
  // Marks this object as placed in the scene with a stable id (non-zero, unique in the scene).
  void SetSceneObjectId(std::uint32_t sceneObjectId);
  [[nodiscard]] std::uint32_t SceneObjectId() const { return sceneObjectId_; }
  [[nodiscard]] std::uint32_t TemplateId() const { return templateId_; }
  [[nodiscard]] bool IsSceneObject() const { return sceneObjectId_ != 0; }

  [[nodiscard]] NetworkManager* networkManager() const;
  [[nodiscard]] bool IsSpawned() const { return spawned_; }
  // 0 until spawned.
  [[nodiscard]] NetworkObjectId Id() const { return objectId_; }
  [[nodiscard]] std::uint64_t OwnerClientId() const { return ownerClientId_; }
  [[nodiscard]] bool IsOwner() const;
  [[nodiscard]] bool IsOwnedByServer() const { return ownerClientId_ == kServerClientId; }
  [[nodiscard]] bool IsPlayerObject() const { return isPlayerObject_; }
  // The player object of this device's own client.
  [[nodiscard]] bool IsLocalPlayer() const { return isPlayerObject_ && IsOwner(); }
  [[nodiscard]] bool DestroyWithScene() const { return destroyWithScene_; }

  // A reference that resolves on every device to this object, or to nothing once it is gone; empty
  // while the object is not spawned.
  [[nodiscard]] NetworkObjectRef Ref() const;

  // Host only; each logs an error and does nothing elsewhere. An object spawned with destroyWithScene
  // false that is a root object survives scene loads.
  void Spawn(bool destroyWithScene = true);
  void SpawnWithOwnership(std::uint64_t clientId, bool destroyWithScene = true);
  void SpawnAsPlayerObject(std::uint64_t clientId, bool destroyWithScene = true);
  // Despawns on every device, then destroys the object (on every device) when destroy is set.
  void Despawn(bool destroy = true);

  // The networked behaviours of this object and its children, in the order both devices share.
  [[nodiscard]] NetworkBehaviour* BehaviourAt(std::uint16_t index) const;
  [[nodiscard]] std::size_t BehaviourCount() const { return behaviours_.size(); }
  template <class T>
  [[nodiscard]] T* FindBehaviour() const {
    for (std::uint16_t i = 0; i < behaviours_.size(); ++i) {
      if (auto* match = dynamic_cast<T*>(BehaviourAt(i))) return match;
    }
    return nullptr;
  }

 protected:
  void Awake() override;

 private:
  friend class NetworkManager;

  // Finds the networked behaviours (depth first, components in order, not below a nested object).
  void GatherBehaviours();
  void ClearSpawnState();

  std::uint32_t sceneObjectId_ = 0;
  std::uint32_t templateId_ = 0;
  NetworkObjectId objectId_ = 0;
  std::uint64_t ownerClientId_ = kServerClientId;
  bool spawned_ = false;
  bool isPlayerObject_ = false;
  bool destroyWithScene_ = true;
  std::vector<engine::Ref<NetworkBehaviour>> behaviours_;
};

}  // namespace netcode
