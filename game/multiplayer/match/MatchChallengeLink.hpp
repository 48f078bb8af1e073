#pragma once
// Passes the lobby's match start on to the round controller: the lobby sits below the match and knows
// only its MatchChallenge face.
#include "engine/core/Handle.hpp"
#include "game/multiplayer/connection/MatchChallenge.hpp"

namespace game {

class ChallengeManager_Network;

class MatchChallengeLink final : public MatchChallenge {
 public:
  engine::Ref<ChallengeManager_Network> challengeManager_Network;

  void SetIsRoundOneComplete(bool isComplete) override;
  void SetIsRoundTwoComplete(bool isComplete) override;
  void StartChallenge() override;
  void ClearLastMatchScores() override;
};

}  // namespace game
