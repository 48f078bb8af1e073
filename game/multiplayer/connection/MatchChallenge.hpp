#pragma once
// What the lobby asks of the match's rounds when the host starts a match: both rounds marked not yet
// complete on every phone, then, on the host, the first round started. ChallengeManager_Network is the
// one implementation; the lobby sits below the match's layer and reaches it only through this.
#include "netcode/manager/NetworkBehaviour.hpp"

namespace game {

class MatchChallenge : public netcode::NetworkBehaviour {
 public:
  virtual void SetIsRoundOneComplete(bool isComplete) = 0;
  virtual void SetIsRoundTwoComplete(bool isComplete) = 0;
  // Host only.
  virtual void StartChallenge() = 0;
};

}  // namespace game
