#pragma once
// A component of a networked object that takes part in the network: it declares remote calls
// (Rpc.hpp) and replicated variables (NetworkVariable.hpp) as members, and learns when its object is
// spawned and despawned. It sits on the object that holds the NetworkObject or on one of its children.

#include <cstdint>
#include <vector>

#include "engine/core/Component.hpp"

namespace netcode {

class NetworkManager;
class NetworkObject;
class RpcBase;
class NetworkVariableBase;

class NetworkBehaviour : public engine::Component {
 public:
  // The manager of this world, or null when there is none.
  [[nodiscard]] NetworkManager* networkManager() const;
  // The networked object this behaviour belongs to (on its own object or an ancestor), or null.
  [[nodiscard]] NetworkObject* networkObject() const;

  [[nodiscard]] bool IsServer() const;
  [[nodiscard]] bool IsHost() const;
  [[nodiscard]] bool IsClient() const;
  [[nodiscard]] bool IsSpawned() const;
  [[nodiscard]] bool IsOwner() const;
  [[nodiscard]] bool IsOwnedByServer() const;
  [[nodiscard]] bool IsLocalPlayer() const;
  [[nodiscard]] std::uint64_t OwnerClientId() const;

  // Called on every device when the object is spawned there, after its replicated variables hold the
  // values they were spawned with; and when it is despawned (also at shutdown).
  virtual void OnNetworkSpawn() {}
  virtual void OnNetworkDespawn() {}

  [[nodiscard]] std::uint16_t BehaviourIndex() const { return behaviourIndex_; }
  [[nodiscard]] const std::vector<RpcBase*>& Rpcs() const { return rpcs_; }
  [[nodiscard]] const std::vector<NetworkVariableBase*>& Variables() const { return variables_; }

 private:
  friend class RpcBase;
  friend class NetworkVariableBase;
  friend class NetworkObject;

  std::uint16_t RegisterRpc(RpcBase& rpc);
  std::uint16_t RegisterVariable(NetworkVariableBase& variable);

  std::vector<RpcBase*> rpcs_;
  std::vector<NetworkVariableBase*> variables_;
  NetworkObject* object_ = nullptr;  // set when the object gathers its behaviours
  std::uint16_t behaviourIndex_ = 0;
};

}  // namespace netcode
