#pragma once
// Lets the rounds, which sit below the play objects, reach the networked hoop manager: each call goes
// to the manager on the same object.
#include "engine/core/Handle.hpp"
#include "game/multiplayer/match/MatchHoop.hpp"
#include "game/multiplayer/objects/HoopManager_Network.hpp"

namespace game {

class MatchHoopLink_Network final : public MatchHoop {
 public:
  engine::Ref<HoopManager_Network> hoopManager_Network;

  [[nodiscard]] bool HasActiveHoop() const override;
  void InitiateHoopOnServer() override;
  void EnableHoop() override;
  void DisableHoop() override;
};

}  // namespace game
