#include "game/multiplayer/connection/NetworkStatus.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/World.hpp"
#include "netcode/manager/NetworkManager.hpp"

namespace game {

namespace {

const char* RoleOf(const netcode::NetworkManager& net) {
  if (net.IsHost()) return "host";
  if (net.IsServer()) return "server";
  if (net.IsClient()) return "client";
  return "none";
}

}  // namespace

void NetworkStatus::WriteState(nlohmann::ordered_json& state) const {
  const auto* net = world().FindSystem<netcode::NetworkManager>();
  if (net == nullptr) return;
  state["role"] = RoleOf(*net);
  state["isListening"] = net->IsListening();
  state["isConnectedClient"] = net->IsConnectedClient();
  state["localClientId"] = net->LocalClientId();
  state["connectedClients"] = net->ConnectedClientsIds();
  state["messagesSent"] = net->Stats().messagesSent;
  state["bytesSent"] = net->Stats().bytesSent;
  // A relay host can be told to listen before the relay has bound it; joiners are refused until then.
  const netcode::Transport* transport = net->GetTransport();
  state["transportRunning"] = transport != nullptr && transport->State() == netcode::TransportState::Running;
}

}  // namespace game
