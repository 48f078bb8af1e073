/*
 * Forwards each call to the linked round controller and does nothing while none is linked. The
 * controller's IsRoundOneComplete and IsRoundTwoComplete, as called here, take the new flag as an
 * argument.
 */
#include "game/multiplayer/match/MatchChallengeLink.hpp"

#include "game/multiplayer/match/ChallengeManager_Network.hpp"

namespace game {

void MatchChallengeLink::SetIsRoundOneComplete(bool isComplete) {
  if (challengeManager_Network) challengeManager_Network->IsRoundOneComplete(isComplete);
}

void MatchChallengeLink::SetIsRoundTwoComplete(bool isComplete) {
  if (challengeManager_Network) challengeManager_Network->IsRoundTwoComplete(isComplete);
}

void MatchChallengeLink::StartChallenge() {
  if (challengeManager_Network) challengeManager_Network->StartChallenge();
}

void MatchChallengeLink::ClearLastMatchScores() {
  if (challengeManager_Network) challengeManager_Network->ClearLastMatchScores();
}

}  // namespace game
