#pragma once
// A score verifier for tests of the services that are not about verification: it believes what a
// replay claims (its "end.score" and "start.mode") without playing it, and answers as the verifier
// program does. Held, it keeps its answers until released, as a verifier busy with long replays would.

#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "netcode/codec/Base64.hpp"
#include "relay/api/ScoreVerifier.hpp"

namespace testsupport {

// The smallest text the claiming verifier takes for a replay of that score and mode (0 Challenge,
// 1 TimeTrail).
inline std::string ClaimedReplay(std::int64_t score, int mode = 0) {
  return nlohmann::json{{"start", {{"mode", mode}}}, {"end", {{"score", score}}}}.dump();
}

// A score submission's body with that replay.
inline std::string ClaimedScoreBody(std::int64_t score, int mode = 0) {
  return nlohmann::json{{"score", score}, {"replay", netcode::Base64Encode(ClaimedReplay(score, mode))}}.dump();
}

class ClaimingVerifier final : public relay::api::ScoreVerifier {
 public:
  void Verify(std::string replayText, std::function<void(relay::api::ScoreVerdict)> done) override {
    relay::api::ScoreVerdict verdict{relay::api::ScoreVerdict::Outcome::Answered, VerdictOf(replayText), {}};
    {
      const std::lock_guard lock(mutex_);
      ++judged_;
      if (held_) {
        waiting_.emplace_back(std::move(verdict), std::move(done));
        return;
      }
    }
    done(std::move(verdict));
  }

  void Hold() {
    const std::lock_guard lock(mutex_);
    held_ = true;
  }
  // Answers what waits, in order, on the calling thread.
  void Release() {
    std::vector<std::pair<relay::api::ScoreVerdict, std::function<void(relay::api::ScoreVerdict)>>> ready;
    {
      const std::lock_guard lock(mutex_);
      held_ = false;
      ready.swap(waiting_);
    }
    for (auto& [verdict, done] : ready) done(std::move(verdict));
  }
  std::size_t Waiting() const {
    const std::lock_guard lock(mutex_);
    return waiting_.size();
  }
  std::size_t Judged() const {
    const std::lock_guard lock(mutex_);
    return judged_;
  }

  // The verdict line the verifier program would answer if the replay made what it claims.
  static std::string VerdictOf(const std::string& text) {
    using Json = nlohmann::json;
    const Json replay = Json::parse(text, nullptr, false);
    const Json::json_pointer score("/end/score");
    if (!replay.is_object() || !replay.contains(score) || !replay.at(score).is_number_integer()) {
      return Json{{"played", false}, {"reproduced", false}, {"error", "not a Swishvale replay"}}.dump();
    }
    const int mode = replay.value(Json::json_pointer("/start/mode"), 0);
    return Json{{"played", true},
                {"reproduced", true},
                {"claimed", {{"score", replay.at(score)}}},
                {"mode", mode == 1 ? "TimeTrail" : "Challenge"}}
        .dump();
  }

 private:
  mutable std::mutex mutex_;
  bool held_ = false;
  std::size_t judged_ = 0;
  std::vector<std::pair<relay::api::ScoreVerdict, std::function<void(relay::api::ScoreVerdict)>>> waiting_;
};

}  // namespace testsupport
