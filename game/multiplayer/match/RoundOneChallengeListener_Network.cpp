/*
 * Ends round one once either player's goals reach the winning score. A local goal starts a
 * one-frame wait and then a request to the host, which judges by its own ScoreManager_Network
 * counts, switches the hoop off and announces the end. Both phones then mark the round complete,
 * and the host goes on to start round two.
 */
#include "game/multiplayer/match/RoundOneChallengeListener_Network.hpp"

#include "engine/core/Log.hpp"
#include "game/core/GameManager.hpp"
#include "game/multiplayer/match/ChallengeManager_Network.hpp"
#include "game/multiplayer/match/ScoreManager_Network.hpp"

namespace game {

void RoundOneChallengeListener_Network::OnGoalSuccess_Local(std::uint64_t /*clientID*/, std::int32_t /*goalValue*/) {
  if (!challengeManager_Network || challengeManager_Network->isRoundOneComplete) return;
  StartSequence(CheckAfterScore());
}

engine::Sequence RoundOneChallengeListener_Network::CheckAfterScore() {
  co_await engine::NextFrame();
  // Tested again after the wait, because the round may have ended or the object may have left the
  // network during that frame.
  if (challengeManager_Network && !challengeManager_Network->isRoundOneComplete && IsSpawned()) CheckRoundOneCompleteServerRPC();
}

void RoundOneChallengeListener_Network::OnCheckRoundOneComplete() {
  ChallengeManager_Network* challenge = challengeManager_Network.Get();
  const ScoreManager_Network* scores = ScoreManager_Network::instance;
  // The round number is tested too, so a request that arrives late, during round two, cannot end
  // round one a second time.
  if (challenge == nullptr || scores == nullptr || challenge->isRoundOneComplete || challenge->CurrentRound() != 1) return;
  const std::int32_t winScore = challenge->roundOneWinScore;
  // With a winning score of 3, a count of 2 to 2 returns here and 3 to 2 goes on.
  if (scores->hostPlayerScore < winScore && scores->clientPlayerScore < winScore) return;
  challenge->DisableHoopClientRPC();
  SetRoundOneCompleteClientRPC();
}

void RoundOneChallengeListener_Network::OnSetRoundOneComplete() {
  if (GameManager::instance != nullptr) GameManager::instance->isGameOver = true;
  engine::log::Info("client rpc disable hoop called");
  ChallengeManager_Network* challenge = challengeManager_Network.Get();
  if (challenge == nullptr) return;
  challenge->isRoundOneComplete = true;
  if (!IsServer()) return;
  const ScoreManager_Network* scores = ScoreManager_Network::instance;
  // The scores travel as arguments so that both phones record the host's numbers; a missing score
  // manager sends 0 and 0.
  challenge->StartRoundTwoClientRPC(scores == nullptr ? 0 : scores->hostPlayerScore, scores == nullptr ? 0 : scores->clientPlayerScore);
}

}  // namespace game
