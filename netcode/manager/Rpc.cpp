/*
 * Passes encoded calls to the manager, which decides whether the typed wrapper also runs the
 * handler locally.
 */
#include "netcode/manager/Rpc.hpp"

#include "engine/core/Log.hpp"
#include "netcode/manager/NetworkBehaviour.hpp"
#include "netcode/manager/NetworkManager.hpp"

namespace netcode {

RpcBase::RpcBase(NetworkBehaviour& behaviour, std::string name, RpcKind kind, RpcOwnership ownership)
    : behaviour_(behaviour), name_(std::move(name)), kind_(kind), ownership_(ownership) {
  // The id follows registration order, so reordering the declarations changes the ids that devices
  // must agree on.
  id_ = behaviour.RegisterRpc(*this);
}

// localSender matters only when the result is true: the caller then passes it to the handler as
// the sending client.
bool RpcBase::RouteServerCall(std::vector<Value> args, std::uint64_t& localSender) {
  NetworkManager* manager = behaviour_.networkManager();
  if (manager == nullptr) {
    engine::log::Warn("{} was called with no network manager; ignored", name_);
    return false;
  }
  return manager->RouteServerRpc(*this, std::move(args), localSender);
}

// Null targets means every device, while SendTo passes its list.
bool RpcBase::RouteClientCall(std::vector<Value> args, const std::vector<std::uint64_t>* targets,
                              std::uint64_t& localSender) {
  NetworkManager* manager = behaviour_.networkManager();
  if (manager == nullptr) {
    engine::log::Warn("{} was called with no network manager; ignored", name_);
    return false;
  }
  return manager->RouteClientRpc(*this, std::move(args), targets, localSender);
}

}  // namespace netcode
