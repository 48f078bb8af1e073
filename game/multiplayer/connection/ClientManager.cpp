/*
 * Joins a host's game through the relay service, given a join code. The work is a coroutine: it
 * requests the allocation, waits for the reply, builds a relay transport from it and starts the
 * network client. Each failure logs and ends the sequence early, before the network manager is
 * touched.
 */
#include "game/multiplayer/connection/ClientManager.hpp"

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/multiplayer/connection/ConnectionPopUps.hpp"
#include "game/multiplayer/connection/GamingServiceManager.hpp"
#include "game/multiplayer/connection/OnlineReply.hpp"
#include "netcode/manager/NetworkManager.hpp"
#include "netcode/transport/RelayTransport.hpp"
#include "sdk/online/RelaySettings.hpp"

namespace game {

// Returns at once; the outcome shows up later, as a running client or as a pop-up or log entry.
void ClientManager::StartClient(const std::string& joinCode) { StartSequence(JoinSequence(joinCode), "StartClient"); }

void ClientManager::StopClient() {
  if (auto* net = world().FindSystem<netcode::NetworkManager>()) net->Shutdown();
}

// The code is taken by value, so the coroutine owns a copy that outlives the caller's string
// across the wait.
engine::Sequence ClientManager::JoinSequence(std::string joinCode) {
  if (GamingServiceManager::instance == nullptr) {
    ShowConnectionPopUp(false, kJoinCodeInvalid);
    engine::log::Warn("failed top start client: the online services are not running");
    co_return;
  }
  // Lives in the coroutine's frame, so it is still there when the reply arrives some frames later.
  OnlineReply<sdk::online::JoinAllocation> joined;
  GamingServiceManager::instance->Services().JoinAllocation(joinCode, joined.Receiver());
  co_await engine::Until([&joined] { return joined.Arrived(); });
  if (!joined.Result().Ok()) {
    ShowConnectionPopUp(false, kJoinCodeInvalid);
    engine::log::Warn("failed top start client: {}", joined.Result().error.message);
    co_return;
  }
  // Read only after the Ok() check above, since a failed reply takes the early exit.
  const sdk::online::JoinAllocation allocation = *joined.Result().value;
  // The size check covers the two indexed entries; shorter data merely goes unlogged.
  if (allocation.connectionData.size() >= 2) {
    engine::log::Info("Client: {0} {1}", allocation.connectionData[0], allocation.connectionData[1]);
  }
  if (allocation.hostConnectionData.size() >= 2) {
    engine::log::Info("Host: {0} {1}", allocation.hostConnectionData[0], allocation.hostConnectionData[1]);
  }
  engine::log::Info("Client: {0}", allocation.allocationId);

  auto* net = world().FindSystem<netcode::NetworkManager>();
  // The services are checked again because they may have gone away while the sequence was waiting.
  if (net == nullptr || GamingServiceManager::instance == nullptr) {
    engine::log::Error("cannot start the client: the networking layer or the online services are missing");
    co_return;
  }
  auto transport = std::make_unique<netcode::RelayTransport>();
  transport->SetRelayServerData(
      sdk::online::MakeRelayServerData(allocation, GamingServiceManager::instance->Services().SessionToken(), "udp"));
  // The relay data must be set before this move, which empties the local pointer, and the
  // transport must be in place before the client starts.
  net->SetTransport(std::move(transport));
  net->StartClient();
}

}  // namespace game
