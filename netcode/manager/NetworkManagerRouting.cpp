// Routing: remote calls, variable updates and transforms, sent where they belong and served when
// they arrive.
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

// Lists the types of the arguments, not their values, for the log line of a mismatched call; an
// empty list gives "()".
std::string DescribeArgs(const std::vector<Value>& args) {
  std::string text;
  for (const Value& arg : args) {
    if (!text.empty()) text += ", ";
    text += ValueTypeName(TypeOf(arg));
  }
  return "(" + text + ")";
}

}  // namespace

// ---- remote calls, variables, transforms ----

bool NetworkManager::RouteServerRpc(RpcBase& rpc, std::vector<Value> args, std::uint64_t& localSender) {
  // Returns true only on the host, where the call needs no message and localSender is filled in.
  // On a client it returns false both when the call was sent and when it was refused, so false
  // does not mean failure.
  const NetworkObject* object = rpc.Behaviour().networkObject();
  if (!listening_) {
    engine::log::Warn("{} ignored: the network is not running", rpc.Name());
    return false;
  }
  if (object == nullptr || !object->spawned_) {
    engine::log::Warn("{} on '{}' ignored: the object is not spawned", rpc.Name(), rpc.Behaviour().gameObject().name());
    return false;
  }
  // Applies to the host's own calls too. For calls that arrive from a client, ServeRpc checks
  // ownership again on the host.
  if (rpc.RequiresOwnership() && object->ownerClientId_ != localClientId_) {
    engine::log::Error("Only the owner can invoke a ServerRpc that requires ownership!");
    return false;
  }
  if (isServer_) {
    localSender = localClientId_;
    return true;
  }
  // Sending is possible from the Syncing phase on; while Connecting or Handshaking the call is
  // discarded, not queued.
  if (!CanSendToHost()) {
    engine::log::Warn("{} ignored: not connected to the host yet", rpc.Name());
    return false;
  }
  Send(kServerPeerId, RpcMessage{object->objectId_, rpc.Behaviour().BehaviourIndex(), rpc.Id(), std::move(args)});
  return false;
}

// Sends the call to the targeted remote clients and returns whether the host, as a player, is a
// target itself. localSender is set even when the result is false.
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
  // Encoded once, and the same bytes go to each receiver. This happens even when the host is the
  // only target, so arguments that cannot be encoded stop the call everywhere.
  if (!EncodeMessage(RpcMessage{object->objectId_, rpc.Behaviour().BehaviourIndex(), rpc.Id(), std::move(args)},
                     writer)) {
    engine::log::Error("{} cannot be sent: {}", rpc.Name(), ToString(writer.Error()));
    return false;
  }
  // A null list means every client, an empty one means none. With clients 0, 1 and 2, targets {0,
  // 2} send to client 2 and return true, while {1} sends to client 1 and returns false.
  const auto targeted = [targets](std::uint64_t id) {
    return targets == nullptr || std::find(targets->begin(), targets->end(), id) != targets->end();
  };
  if (targets != nullptr) {
    for (const std::uint64_t id : *targets) {
      // An unknown id only causes a warning; the other targets still get the call.
      if (FindClient(id) == nullptr) engine::log::Warn("{}: client {} is not connected", rpc.Name(), id);
    }
  }
  SendToClients(writer.Bytes(), Delivery::Reliable, targeted);
  localSender = localClientId_;
  return targeted(localClientId_);
}

// Sends the variable's present value. While the object is not spawned or the network is not
// running, a change is skipped without a log line.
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
    // Only remote clients are in the peer map, so the host never sends to itself; clients that may
    // not read the variable are left out.
    SendToClients(bytes, Delivery::Reliable, [&](std::uint64_t id) { return CanRead(variable, id); });
  } else if (CanSendToHost()) {
    // A client sends to the host alone. ServeVariable there decides whether the write is accepted
    // and passes it on to the other readers.
    SendBytes(kServerPeerId, bytes, Delivery::Reliable);
  }
}

// The caller chooses the delivery; the host sends to every remote client, a client to the host
// only.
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

// Finds the target of an incoming call or variable update. A miss is already counted as a drop
// here, so callers just return on null and must not count it again.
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

// Checks an arriving call in order: target, call number, direction, ownership, arguments. Each
// failure counts as one drop and ends the handling.
void NetworkManager::ServeRpc(std::uint64_t sender, const RpcMessage& message) {
  NetworkBehaviour* behaviour = BehaviourFor(message.objectId, message.behaviourIndex, "remote call", sender);
  if (behaviour == nullptr) return;
  // The number from the wire is an index into Rpcs(), so it is checked before use: with three
  // calls, 0 to 2 pass and 3 is dropped.
  if (message.rpcId >= behaviour->Rpcs().size()) {
    Drop(fmt::format("remote call {} of {} from {}, which has no such call", message.rpcId, behaviour->TypeName(),
                     Describe(sender)));
    return;
  }
  RpcBase& rpc = *behaviour->Rpcs()[message.rpcId];
  // Calls travel one way for each kind: the host serves Server calls, a client serves Client
  // calls.
  const RpcKind expected = isServer_ ? RpcKind::Server : RpcKind::Client;
  if (rpc.Kind() != expected) {
    Drop(fmt::format("{} from {}, which does not run on this device", rpc.Name(), Describe(sender)));
    return;
  }
  if (isServer_ && rpc.RequiresOwnership() && behaviour->OwnerClientId() != sender) {
    // CountDrop is used directly because this refusal writes two log lines, which must count as
    // one drop and appear or be left out together.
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
  // On the host a remote write passes only when the variable is owner-written and the sender owns
  // the object. A client skips this check, since its updates come from the host.
  if (isServer_ && (variable.WritePermission() != VariableWrite::Owner || behaviour->OwnerClientId() != sender)) {
    if (!CountDrop()) return;
    engine::log::Error("A replicated variable of {} on '{}' may not be written by client {}; the write is refused ({} dropped so far)",
                       behaviour->TypeName(), behaviour->gameObject().name(), sender, traffic_.messagesDropped);
    return;
  }
  // A value the variable does not accept is dropped before the relay below, so it does not reach
  // the other clients.
  if (!variable.FromWire(message.value, true)) {
    Drop(fmt::format("a value of type {} for a variable of {} from {}", ValueTypeName(TypeOf(message.value)),
                     behaviour->TypeName(), Describe(sender)));
    return;
  }
  if (!isServer_) return;
  // The owner's write goes on to the other devices that read it.
  const auto bytes = EncodeMessage(message);
  // The sender already holds the value and is left out. With clients 1, 2 and 3, a write by client
  // 2 goes to 1 and 3, as far as each may read the variable.
  SendToClients(bytes, Delivery::Reliable,
                [&](std::uint64_t id) { return id != sender && CanRead(variable, id); });
}

// Applies an arriving transform and, on the host, relays it. The object is looked up directly
// instead of through BehaviourFor, because a missing object is not counted as a drop here.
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
  // The host accepts a pose only for an object in Owner mode and only from its present owner, so
  // an update from a former owner is dropped.
  if (isServer_ && (sync->AuthorityMode() != TransformAuthority::Owner || object->ownerClientId_ != sender)) {
    Drop(fmt::format("a transform update for '{}' from client {}, which does not drive it", object->gameObject().name(),
                     sender));
    return;
  }
  // A device that drives the object itself keeps its own pose and ignores the incoming one.
  if (sync->IsAuthority()) return;
  sync->ReceiveSync(message, delivery);
  if (!isServer_) return;
  const auto bytes = EncodeMessage(message);
  // Relayed with the delivery it arrived with, so a reliable update stays reliable on its way to
  // the other clients. The sender is left out because the pose came from it.
  SendToClients(bytes, delivery, [sender](std::uint64_t id) { return id != sender; });
}

}  // namespace netcode
