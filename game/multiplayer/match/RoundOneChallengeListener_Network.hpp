#pragma once
// Watches round one's goals: after each goal of this phone's own ball it asks the host whether a player
// has reached the winning score, and the host ends the round on both phones.
#include <cstdint>

#include "engine/core/Handle.hpp"
#include "engine/core/Sequence.hpp"
#include "netcode/manager/NetworkBehaviour.hpp"
#include "netcode/manager/Rpc.hpp"

namespace game {

class ChallengeManager_Network;

class RoundOneChallengeListener_Network : public netcode::NetworkBehaviour {
 public:
  engine::Ref<ChallengeManager_Network> challengeManager_Network;

  // Handler of the local goal broadcast of the networked hoop, which the scene binds.
  void OnGoalSuccess_Local(std::uint64_t clientID, std::int32_t goalValue);

  netcode::ServerRpc<> CheckRoundOneCompleteServerRPC{this, "CheckRoundOneCompleteServerRPC",
                                                      &RoundOneChallengeListener_Network::OnCheckRoundOneComplete,
                                                      netcode::RpcOwnership::Anyone};
  netcode::ClientRpc<> SetRoundOneCompleteClientRPC{this, "SetRoundOneCompleteClientRPC",
                                                    &RoundOneChallengeListener_Network::OnSetRoundOneComplete};

 private:
  void OnCheckRoundOneComplete(const netcode::RpcContext& context);
  // Host: ends round one once a player has reached the winning score.
  void CheckRoundOneComplete();
  void EndRoundOne();
  void OnSetRoundOneComplete();
  // Asks the host a frame after the goal, so that the goal's own score request, sent by the score
  // manager in the same broadcast whichever of the two heard it first, is counted before the check.
  engine::Sequence CheckAfterScore();
};

}  // namespace game
