#pragma once
// Both players' goals in the current round of a match. The host alone counts: a phone whose own ball
// scored asks the host, the host decides whose goal it was by the real sender of the request, has the
// other phone's goals confirmed by its claim judge (ClaimJudge_Network), and tells both phones to add
// it; resets come from the host too. Each phone applies increments and resets in
// the order they arrive, so both copies agree once the messages are in.
#include <cstdint>
#include <string_view>

#include "engine/core/Handle.hpp"
#include "engine/core/WorldInstance.hpp"
#include "engine/ui/Label.hpp"
#include "game/multiplayer/match/RefusalLog.hpp"
#include "netcode/manager/NetworkBehaviour.hpp"
#include "netcode/manager/Rpc.hpp"

namespace game {

class ChallengeManager_Network;

class ScoreManager_Network : public netcode::NetworkBehaviour {
 public:
  static engine::WorldInstance<ScoreManager_Network> instance;

  // Every goal of a match is worth one; a request for more is forged.
  static constexpr std::int32_t kGoalValue = 1;

  std::int32_t hostPlayerScore = 0;
  std::int32_t clientPlayerScore = 0;
  engine::Ref<engine::Label> hostPlayerScoreLabel;
  engine::Ref<engine::Label> clientPlayerScoreLabel;
  // The round controller: the host counts a goal only while one of its rounds is in play.
  engine::Ref<ChallengeManager_Network> challengeManager_Network;
  // Goal requests the host refused (forged, outside a round, from a departed player, unseen by the host).
  std::int32_t refusedGoalRequests = 0;

  // Handler of Hoop_Network's GoalSuccessBroadcast_Local, which the scene binds.
  void OnGoalSuccess(std::uint64_t clientID, std::int32_t goalValue);

  netcode::ServerRpc<std::uint64_t, std::int32_t> UpdateScoreServerRPC{
      this, "UpdateScoreServerRPC", &ScoreManager_Network::OnUpdateScoreRequest, netcode::RpcOwnership::Anyone};
  netcode::ClientRpc<bool, std::int32_t> UpdateScoreClientRPC{this, "UpdateScoreClientRPC",
                                                             &ScoreManager_Network::OnUpdateScore};
  netcode::ServerRpc<> ResetScoreOnBothPlayersServerRPC{this, "ResetScoreOnBothPlayersServerRPC",
                                                        &ScoreManager_Network::OnResetRequest,
                                                        netcode::RpcOwnership::OwnerOnly};
  netcode::ClientRpc<> ResetScoresOnBothPlayersClientRPC{this, "ResetScoresOnBothPlayersClientRPC",
                                                         &ScoreManager_Network::OnResetScores};

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnUpdateScoreRequest(std::uint64_t clientID, std::int32_t goalValue, const netcode::RpcContext& context);
  void OnUpdateScore(bool isHostPlayer, std::int32_t goalValue);
  // Host: counts a well-formed goal unless no round is in play or the player has left.
  bool CountGoal(std::uint64_t clientID, std::int32_t goalValue);
  void RefuseGoal(std::uint64_t clientID, std::int32_t goalValue, std::uint64_t sender, std::string_view why);
  void OnResetRequest();
  void OnResetScores();
  // Why the host refuses a goal request whatever the match, or null.
  [[nodiscard]] static const char* FormRefusalOf(std::uint64_t clientID, std::int32_t goalValue, std::uint64_t sender);
  // Why the match cannot take the player's goal now, or null.
  [[nodiscard]] const char* MatchRefusalOf(std::uint64_t clientID) const;
  [[nodiscard]] bool IsRoundInPlay() const;
  void ShowScores() const;

  RefusalLog refusalLog_;
};

}  // namespace game
