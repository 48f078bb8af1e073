#pragma once
// Hosting through the relay: an allocation for maxConnections friends, its join code for the lobby,
// then the networking layer started as host on the relay settings built from the allocation.
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "game/multiplayer/connection/MenuManager_Network.hpp"

namespace game {

class HostManager : public engine::Component {
 public:
  int maxConnections = 1;
  engine::Ref<MenuManager_Network> menuManager_Network;
  std::string JoinCode;

  void StartHost();
  void StopHost();

  void WriteState(nlohmann::ordered_json& state) const override;

 private:
  engine::Sequence HostSequence();
};

}  // namespace game
