/*
 * Turns a goal request into a score change in two stages. The request's form is checked on
 * arrival; the state of the match is checked in CountGoal, at the moment the goal counts. The
 * host's own goals go straight from one to the other, while the other phone's pass through the
 * claim judge, which calls back into CountGoal or RefuseGoal. Scores change only in the client RPC
 * handlers, so the host's copy takes the same path as the other phone's.
 */
#include "game/multiplayer/match/ScoreManager_Network.hpp"

#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Time.hpp"
#include "game/core/GameManager.hpp"
#include "game/multiplayer/match/ChallengeManager_Network.hpp"
#include "game/multiplayer/match/ClaimJudge_Network.hpp"
#include "netcode/manager/NetworkManager.hpp"
#include "netcode/manager/NetworkObject.hpp"

namespace game {

engine::WorldInstance<ScoreManager_Network> ScoreManager_Network::instance;

void ScoreManager_Network::Awake() {
  if (instance == nullptr) instance = this;
}

void ScoreManager_Network::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void ScoreManager_Network::Start() { ShowScores(); }

void ScoreManager_Network::OnGoalSuccess(std::uint64_t clientID, std::int32_t goalValue) { UpdateScoreServerRPC(clientID, goalValue); }

// Without a linked round controller the game manager decides, and with neither no round counts as
// in play.
bool ScoreManager_Network::IsRoundInPlay() const {
  if (challengeManager_Network) return challengeManager_Network->IsRoundInPlay();
  return GameManager::instance != nullptr && !GameManager::instance->isGameOver;
}

// These tests depend on the request alone, so their answer cannot change while a claim waits.
const char* ScoreManager_Network::FormRefusalOf(std::uint64_t clientID, std::int32_t goalValue, std::uint64_t sender) {
  if (clientID != sender) return "it names another player than its sender";
  if (goalValue != kGoalValue) return "a goal is worth one";
  return nullptr;
}

// A null result also promises that the network manager and the player's ball exist, which
// CountGoal relies on.
const char* ScoreManager_Network::MatchRefusalOf(std::uint64_t clientID) const {
  const netcode::NetworkManager* net = networkManager();
  const netcode::NetworkObject* ball = net != nullptr ? net->PlayerObjectOf(clientID) : nullptr;
  if (ball == nullptr) return "the player is no longer connected or has no ball";
  if (!IsRoundInPlay()) return "no round is in play";
  return nullptr;
}

void ScoreManager_Network::OnUpdateScoreRequest(std::uint64_t clientID, std::int32_t goalValue, const netcode::RpcContext& context) {
  const std::uint64_t sender = context.senderClientId;
  if (const char* refusal = FormRefusalOf(clientID, goalValue, sender)) {
    RefuseGoal(clientID, goalValue, sender, refusal);
    return;
  }
  if (sender == netcode::kServerClientId) {
    CountGoal(clientID, goalValue);
    return;
  }
  // Without a judge the goal is refused rather than counted unconfirmed.
  ClaimJudge_Network* judge = ClaimJudge_Network::instance;
  if (judge == nullptr) {
    RefuseGoal(clientID, goalValue, sender, "the host has no judge of the other phone's goals");
    return;
  }
  // The ids and value are captured by copy because either callback may run after this handler has
  // returned. One of them runs immediately if a passage is already recorded or another claim is
  // pending.
  judge->Claim(
      clientID, [this, clientID, goalValue] { return CountGoal(clientID, goalValue); },
      [this, clientID, goalValue, sender](std::string_view why) { RefuseGoal(clientID, goalValue, sender, why); });
}

// The result tells the judge whether to add to its counted claims; a goal turned down here shows
// up in refusedGoalRequests instead.
bool ScoreManager_Network::CountGoal(std::uint64_t clientID, std::int32_t goalValue) {
  // The other phone's claim waits a moment for its ball: the match is looked at when it counts.
  if (const char* refusal = MatchRefusalOf(clientID)) {
    // clientID stands in for the sender too: the form check has already shown them equal.
    RefuseGoal(clientID, goalValue, clientID, refusal);
    return false;
  }
  const bool isHostPlayer = networkManager()->PlayerObjectOf(clientID)->IsOwnedByServer();
  UpdateScoreClientRPC(isHostPlayer, goalValue);
  return true;
}

// The reason alone is the log's kind, so refusals with the same reason share a quiet period
// whatever their ids and values.
void ScoreManager_Network::RefuseGoal(std::uint64_t clientID, std::int32_t goalValue, std::uint64_t sender, std::string_view why) {
  ++refusedGoalRequests;
  refusalLog_.Warn(time().unscaledTime, why, fmt::format("ScoreManager_Network: a goal request from client {} for client {} worth {} is not counted: {}",
                                                    sender, clientID, goalValue, why));
}

void ScoreManager_Network::OnUpdateScore(bool isHostPlayer, std::int32_t goalValue) {
  if (isHostPlayer) {
    hostPlayerScore += goalValue;
  } else {
    clientPlayerScore += goalValue;
  }
  ShowScores();
}

// Resets are sent out like goals, so the host's scores are also cleared by the RPC handler and not
// here.
void ScoreManager_Network::OnResetRequest() { ResetScoresOnBothPlayersClientRPC(); }

void ScoreManager_Network::OnResetScores() {
  clientPlayerScore = 0;
  hostPlayerScore = 0;
  ShowScores();
}

// Scores are kept even where a label is not linked; only the display is skipped.
void ScoreManager_Network::ShowScores() const {
  if (hostPlayerScoreLabel) hostPlayerScoreLabel->text = std::to_string(hostPlayerScore);
  if (clientPlayerScoreLabel) clientPlayerScoreLabel->text = std::to_string(clientPlayerScore);
}

void ScoreManager_Network::WriteState(nlohmann::ordered_json& state) const {
  state["hostPlayerScore"] = hostPlayerScore;
  state["clientPlayerScore"] = clientPlayerScore;
  state["hostPlayerScoreLabel"] = hostPlayerScoreLabel ? hostPlayerScoreLabel->text : "";
  state["clientPlayerScoreLabel"] = clientPlayerScoreLabel ? clientPlayerScoreLabel->text : "";
  state["refusedGoalRequests"] = refusedGoalRequests;
}

}  // namespace game
