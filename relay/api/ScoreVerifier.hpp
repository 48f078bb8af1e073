#pragma once
// Judges a submitted score's replay away from the request that carried it: the replay is played again
// by the game's own simulation, which the services cannot link, so the verdict comes back later.

#include <functional>
#include <string>

namespace relay::api {

struct ScoreVerdict {
  enum class Outcome {
    Answered,  // line holds the verifier's verdict, one JSON object
    Busy,      // every verifier is taken and the queue is full: the caller may try again shortly
    Failed,    // the verifier died, hung or could not start: error says which
  };
  Outcome outcome = Outcome::Failed;
  std::string line;
  std::string error;
};

class ScoreVerifier {
 public:
  virtual ~ScoreVerifier() = default;
  // Starts judging the replay's text; done runs exactly once, on a thread of the verifier's, or before
  // Verify returns when the answer is at hand (a full queue, a stopped verifier).
  virtual void Verify(std::string replayText, std::function<void(ScoreVerdict)> done) = 0;
};

}  // namespace relay::api
