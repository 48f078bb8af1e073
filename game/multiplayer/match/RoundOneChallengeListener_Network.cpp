/*
 * Carries a goal from the local broadcast to the end of round one in steps: a request to the host,
 * a score check there, a wait for undecided claims, then the message that marks the round
 * complete. The host's own request is checked directly, while the other phone's needs a credit
 * from the claim judge. Because frames can pass between steps, the round's state is tested again
 * at each of them.
 */
#include "game/multiplayer/match/RoundOneChallengeListener_Network.hpp"

#include "engine/core/Log.hpp"
#include "game/core/GameManager.hpp"
#include "game/multiplayer/match/ChallengeManager_Network.hpp"
#include "game/multiplayer/match/ClaimJudge_Network.hpp"
#include "game/multiplayer/match/ScoreManager_Network.hpp"
#include "netcode/manager/NetworkObject.hpp"

namespace game {

void RoundOneChallengeListener_Network::OnGoalSuccess_Local(std::uint64_t /*clientID*/, std::int32_t /*goalValue*/) {
  if (!challengeManager_Network || challengeManager_Network->isRoundOneComplete) return;
  StartSequence(CheckAfterScore());
}

engine::Sequence RoundOneChallengeListener_Network::CheckAfterScore() {
  co_await engine::NextFrame();
  // The round may have ended or the object despawned during the frame waited.
  if (challengeManager_Network && !challengeManager_Network->isRoundOneComplete && IsSpawned()) CheckRoundOneCompleteServerRPC();
}

void RoundOneChallengeListener_Network::OnCheckRoundOneComplete(const netcode::RpcContext& context) {
  if (context.senderClientId == netcode::kServerClientId) {
    CheckRoundOneComplete();
    return;
  }
  // The other phone's goal may still wait for the host to see its ball: the check follows the count.
  ClaimJudge_Network* judge = ClaimJudge_Network::instance;
  if (judge == nullptr) {
    engine::log::Warn("CheckRoundOneCompleteServerRPC: the host has no judge of the other phone's goals; refused");
    return;
  }
  judge->FollowGoal(context.senderClientId, ClaimJudge_Network::FollowUp::RoundCheck, "CheckRoundOneCompleteServerRPC",
                    [this] { CheckRoundOneComplete(); });
}

// One player at the winning score is enough: with a winning score of 5, 5 to 3 goes on to the
// closing and 4 to 4 returns.
void RoundOneChallengeListener_Network::CheckRoundOneComplete() {
  ChallengeManager_Network* challenge = challengeManager_Network.Get();
  const ScoreManager_Network* scores = ScoreManager_Network::instance;
  if (challenge == nullptr || scores == nullptr || challenge->isRoundOneComplete || challenge->CurrentRound() != 1) return;
  const std::int32_t winScore = challenge->roundOneWinScore;
  if (scores->hostPlayerScore < winScore && scores->clientPlayerScore < winScore) return;
  // The other phone's goal that reached the host before this one may still wait for its ball.
  if (ClaimJudge_Network* judge = ClaimJudge_Network::instance) {
    judge->AfterWaitingClaims([this] { EndRoundOne(); });
    return;
  }
  EndRoundOne();
}

// Tests the round again, since the closing may run later than the check that queued it, and
// several checks can each queue one.
void RoundOneChallengeListener_Network::EndRoundOne() {
  ChallengeManager_Network* challenge = challengeManager_Network.Get();
  if (challenge == nullptr || challenge->isRoundOneComplete || challenge->CurrentRound() != 1) return;
  challenge->DisableHoopClientRPC();
  SetRoundOneCompleteClientRPC();
}

void RoundOneChallengeListener_Network::OnSetRoundOneComplete() {
  if (GameManager::instance != nullptr) GameManager::instance->isGameOver = true;
  engine::log::Info("client rpc disable hoop called");
  ChallengeManager_Network* challenge = challengeManager_Network.Get();
  if (challenge == nullptr) return;
  challenge->isRoundOneComplete = true;
  // Every receiver marks the round complete, but only the host goes on, so round two is started
  // once and with the host's scores.
  if (!IsServer()) return;
  const ScoreManager_Network* scores = ScoreManager_Network::instance;
  challenge->StartRoundTwoClientRPC(scores == nullptr ? 0 : scores->hostPlayerScore, scores == nullptr ? 0 : scores->clientPlayerScore);
}

}  // namespace game
