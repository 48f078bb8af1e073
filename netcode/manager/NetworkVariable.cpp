/*
 * Holds the type-independent part of a replicated variable: SetValue first passes CheckWrite, then
 * stores the value and calls Publish, which hands the variable to the manager.
 */
#include "netcode/manager/NetworkVariable.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "netcode/manager/NetworkBehaviour.hpp"
#include "netcode/manager/NetworkManager.hpp"
#include "netcode/manager/NetworkObject.hpp"

namespace netcode {

NetworkVariableBase::NetworkVariableBase(NetworkBehaviour& behaviour, VariableRead read, VariableWrite write)
    : behaviour_(behaviour), read_(read), write_(write) {
  // Runs before the derived variable is constructed, so registration must not call ToWire or
  // FromWire.
  index_ = behaviour.RegisterVariable(*this);
}

bool NetworkVariableBase::CanWrite() const {
  // Before spawning, any device may set a starting value; Publish sends nothing then.
  if (!behaviour_.IsSpawned()) return true;
  return write_ == VariableWrite::Server ? behaviour_.IsServer() : behaviour_.IsOwner();
}

bool NetworkVariableBase::CheckWrite() const {
  if (CanWrite()) return true;
  engine::log::Error("A replicated variable of {} on '{}' may be written only by {}; the write is refused",
                     behaviour_.TypeName(), behaviour_.gameObject().name(),
                     write_ == VariableWrite::Server ? "the host" : "the object's owner");
  return false;
}

void NetworkVariableBase::Publish() {
  if (!behaviour_.IsSpawned()) return;
  if (NetworkManager* manager = behaviour_.networkManager()) manager->PublishVariable(*this);
}

}  // namespace netcode
