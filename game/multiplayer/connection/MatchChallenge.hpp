#pragma once
// What the lobby asks of the match's rounds when the host starts a match: both rounds marked not yet
// complete on every phone, then, on the host, the first round started. The rounds sit above this
// layer; the scene gives the lobby a component that passes these on to them.
#include "engine/core/Component.hpp"

namespace game {

class MatchChallenge : public engine::Component {
 public:
  virtual void SetIsRoundOneComplete(bool isComplete) = 0;
  virtual void SetIsRoundTwoComplete(bool isComplete) = 0;
  // Host only.
  virtual void StartChallenge() = 0;
  // Host only, with no friend in the match: the last match's scores back to 0, for a fresh code page.
  virtual void ClearLastMatchScores() = 0;
};

}  // namespace game
