/*
 * Carries a goal from a phone to the host and back: the request passes RefusalOf, then returns to
 * both phones as an increment that each adds to its own copy and writes to its labels. A refused
 * request changes no score and is only counted and logged. Resets take the same way round, from a
 * request to the host to a broadcast that zeroes both copies.
 */
#include "game/multiplayer/match/ScoreManager_Network.hpp"

#include <string>

#include "engine/core/Log.hpp"
#include "game/core/GameManager.hpp"
#include "game/multiplayer/match/ChallengeManager_Network.hpp"
#include "netcode/manager/NetworkManager.hpp"
#include "netcode/manager/NetworkObject.hpp"

namespace game {

engine::WorldInstance<ScoreManager_Network> ScoreManager_Network::instance;

void ScoreManager_Network::Awake() {
  // The first component to wake keeps the shared pointer; OnDestroy clears it only for that one,
  // so destroying a duplicate leaves the pointer intact.
  if (instance == nullptr) instance = this;
}

void ScoreManager_Network::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void ScoreManager_Network::Start() { ShowScores(); }

void ScoreManager_Network::OnGoalSuccess(std::uint64_t clientID, std::int32_t goalValue) { UpdateScoreServerRPC(clientID, goalValue); }

bool ScoreManager_Network::IsRoundInPlay() const {
  // A linked controller alone decides. Without one, the game counts as in play until isGameOver is
  // set, and a missing GameManager means no round.
  if (challengeManager_Network) return challengeManager_Network->IsRoundInPlay();
  return GameManager::instance != nullptr && !GameManager::instance->isGameOver;
}

// Returns the first reason that applies. A null result also promises that the network manager and
// the player's ball exist, which OnUpdateScoreRequest relies on when it follows both pointers
// unchecked. For example, client 1 naming client 0 is refused at the first test, before any
// lookup.
const char* ScoreManager_Network::RefusalOf(std::uint64_t clientID, std::int32_t goalValue, std::uint64_t sender) const {
  if (clientID != sender) return "it names another player than its sender";
  if (goalValue != kGoalValue) return "a goal is worth one";
  const netcode::NetworkManager* net = networkManager();
  const netcode::NetworkObject* ball = net != nullptr ? net->PlayerObjectOf(clientID) : nullptr;
  if (ball == nullptr) return "the player is no longer connected or has no ball";
  if (!IsRoundInPlay()) return "no round is in play";
  return nullptr;
}

void ScoreManager_Network::OnUpdateScoreRequest(std::uint64_t clientID, std::int32_t goalValue, const netcode::RpcContext& context) {
  if (const char* refusal = RefusalOf(clientID, goalValue, context.senderClientId)) {
    ++refusedGoalRequests;
    engine::log::Warn("ScoreManager_Network: a goal request from client {} for client {} worth {} is not counted: {}", context.senderClientId,
                      clientID, goalValue, refusal);
    return;
  }
  // The side is settled here by who owns the ball, so each phone receives a plain flag and needs
  // no lookup of its own.
  const bool isHostPlayer = networkManager()->PlayerObjectOf(clientID)->IsOwnedByServer();
  UpdateScoreClientRPC(isHostPlayer, goalValue);
}

void ScoreManager_Network::OnUpdateScore(bool isHostPlayer, std::int32_t goalValue) {
  if (isHostPlayer) {
    hostPlayerScore += goalValue;
  } else {
    clientPlayerScore += goalValue;
  }
  ShowScores();
}

void ScoreManager_Network::OnResetRequest() { ResetScoresOnBothPlayersClientRPC(); }

void ScoreManager_Network::OnResetScores() {
  clientPlayerScore = 0;
  hostPlayerScore = 0;
  ShowScores();
}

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
