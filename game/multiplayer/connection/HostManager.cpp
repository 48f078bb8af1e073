/*
 * Runs hosting as one sequence of steps that each need the one before: the allocation gives the id
 * for the join code, and both the allocation and the session token go into the relay transport.
 * The sequence waits for each answer and ends at the first failure, after logging it. The code is
 * stored and handed to the lobby before the networking layer starts as host.
 */
#include "game/multiplayer/connection/HostManager.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/multiplayer/connection/ConnectionPopUps.hpp"
#include "game/multiplayer/connection/GamingServiceManager.hpp"
#include "game/multiplayer/connection/OnlineReply.hpp"
#include "netcode/manager/NetworkManager.hpp"
#include "netcode/transport/RelayTransport.hpp"
#include "sdk/online/RelaySettings.hpp"

namespace game {

void HostManager::StartHost() { StartSequence(HostSequence(), "StartHost"); }

void HostManager::StopHost() {
  if (auto* net = world().FindSystem<netcode::NetworkManager>()) net->Shutdown();
}

engine::Sequence HostManager::HostSequence() {
  if (GamingServiceManager::instance == nullptr) {
    engine::log::Error("the online services are not running");
    ShowConnectionPopUp(true, kServerAllocationFailed);
    co_return;
  }
  OnlineReply<sdk::online::Allocation> allocated;
  GamingServiceManager::instance->Services().CreateAllocation(maxConnections, allocated.Receiver());
  co_await engine::Until([&allocated] { return allocated.Arrived(); });
  if (!allocated.Result().Ok()) {
    engine::log::Error("{}", allocated.Result().error.message);
    ShowConnectionPopUp(true, kServerAllocationFailed);
    co_return;
  }
  // Copied out of the reply, because its id is needed for the join code and the whole of it again
  // for the relay settings after another wait.
  const sdk::online::Allocation allocation = *allocated.Result().value;
  if (allocation.connectionData.size() >= 2) {
    engine::log::Info("server: {0} {1}", allocation.connectionData[0], allocation.connectionData[1]);
  }
  engine::log::Info("server: {0}", allocation.allocationId);

  OnlineReply<std::string> code;
  // The manager may have gone while the allocation was awaited, so instance is tested again. If it
  // has, no request is sent, code stays unarrived and the check below reports the failure.
  if (GamingServiceManager::instance != nullptr) {
    GamingServiceManager::instance->Services().GetJoinCode(allocation.allocationId, code.Receiver());
    co_await engine::Until([&code] { return code.Arrived(); });
  }
  if (!code.Arrived() || !code.Result().Ok()) {
    engine::log::Error("{}", code.Arrived() ? code.Result().error.message : "the online services are not running");
    ShowConnectionPopUp(true, kJoinCodeFailed);
    co_return;
  }
  JoinCode = *code.Result().value;
  if (menuManager_Network) menuManager_Network->SetJoinCodeToHost(JoinCode);

  auto* net = world().FindSystem<netcode::NetworkManager>();
  if (net == nullptr || GamingServiceManager::instance == nullptr) {
    engine::log::Error("cannot start hosting: the networking layer or the online services are missing");
    co_return;
  }
  auto transport = std::make_unique<netcode::RelayTransport>();
  // The relay data goes in while this sequence still owns the transport; the move then hands it
  // over, and it must be in place before StartHost.
  transport->SetRelayServerData(
      sdk::online::MakeRelayServerData(allocation, GamingServiceManager::instance->Services().SessionToken(), "udp"));
  net->SetTransport(std::move(transport));
  net->StartHost();
}

void HostManager::WriteState(nlohmann::ordered_json& state) const {
  state["maxConnections"] = maxConnections;
  state["JoinCode"] = JoinCode;
}

}  // namespace game
