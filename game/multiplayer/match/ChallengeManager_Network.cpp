/*
 * Steps a match through intro, play and closing by pairing RPC handlers with timed sequences. A
 * client RPC sets the round's state and starts its sequence; once the intro's waits are over only
 * the server goes on, and its EnableHoopClientRPC opens play. currentRound_ says which round is
 * running and isRoundInPlay_ whether goals count, and a disconnect clears both along with the
 * sequences. Round two ends by way of the claim judge in CompleteRoundTwo, whose RPC carries the
 * totals and starts the closing that shows the score board.
 */
#include "game/multiplayer/match/ChallengeManager_Network.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/core/GameManager.hpp"
#include "game/multiplayer/connection/NotificationPopUp_Network.hpp"
#include "game/multiplayer/match/ClaimJudge_Network.hpp"
#include "game/multiplayer/match/GeneralNumber.hpp"
#include "game/multiplayer/match/ScoreManager_Network.hpp"
#include "game/multiplayer/match/ScoreSheetManager_Network.hpp"
#include "game/multiplayer/match/Timer_Network.hpp"

namespace game {
namespace {

constexpr double kPromptSeconds = 2.0;
constexpr double kRoundOverSeconds = 3.0;
constexpr float kSecondsPerMinute = 60.0F;
// StopRounds stops the sequences by these names, so each must be started under the same one.
const char* const kRoundOneSequence = "RoundOne";
const char* const kRoundTwoSequence = "RoundTwo";
const char* const kClosingSequence = "Closing";

}  // namespace

void ChallengeManager_Network::Awake() {
  Bind(NotificationPopUp_Network::PlayerDisconnectedBroadcast, [this] { OnPlayerDisconnect(); });
}

void ChallengeManager_Network::Start() {
  // The banner queue belongs to a part of the scene built apart; by the first frame it is there.
  if (!cheerPrompts_Network) {
    if (MatchPrompts* prompts = world().FindFirst<MatchPrompts>()) cheerPrompts_Network = world().MakeRef(*prompts);
  }
}

void ChallengeManager_Network::StartChallenge() {
  if (!IsServer()) {
    engine::log::Warn("only the host starts a match");
    return;
  }
  // The reset goes out before the start call, so round one begins from cleared scores. The round
  // starts only while isRoundOneComplete is false; OnPlayerDisconnect clears that flag.
  ResetScores();
  if (!isRoundOneComplete) StartRoundOneClientRPC();
}

void ChallengeManager_Network::ClearLastMatchScores() {
  if (IsServer()) ResetScores();
}

// Works on this phone alone and sends no RPC, since the other end may be gone. Clearing both flags
// lets a later StartChallenge begin at round one.
void ChallengeManager_Network::OnPlayerDisconnect() {
  isRoundOneComplete = false;
  isRoundTwoComplete = false;
  SetGameOver(true);
  StopRounds();
}

void ChallengeManager_Network::StopRounds() {
  StopSequence(kRoundOneSequence);
  StopSequence(kRoundTwoSequence);
  StopSequence(kClosingSequence);
  isRoundInPlay_ = false;
  currentRound_ = 0;
  ShowRules("");
}

void ChallengeManager_Network::OnStartRoundOne() {
  SetGameOver(false);
  // Goals do not count during the intro; OnEnableHoop opens play later.
  isRoundInPlay_ = false;
  currentRound_ = 1;
  StartSequence(RoundOneSequence(), kRoundOneSequence);
}

engine::Sequence ChallengeManager_Network::RoundOneSequence() {
  ShowRules(RoundOneRules());
  Prompt("Round 1");
  Prompt("Score " + std::to_string(roundOneWinScore) + " to win");
  co_await engine::Seconds(kPromptSeconds);
  Prompt("Game begins now");
  co_await engine::Seconds(kPromptSeconds);
  // Both phones have now waited 2 + 2 = 4 seconds. A client stops here and gets its hoop from the
  // host's call.
  if (!IsServer() || !hoopManager_Network) co_return;
  if (!hoopManager_Network->HasActiveHoop()) hoopManager_Network->InitiateHoopOnServer();
  // Asked again because the attempt above may leave no active hoop; play is then not opened.
  if (hoopManager_Network->HasActiveHoop()) EnableHoopClientRPC();
}

// The scores come as arguments, so both sheets hold the host's numbers rather than each phone's
// own count. In the vector x is the host and y the joining player.
void ChallengeManager_Network::OnStartRoundTwo(std::int32_t hostRoundOne, std::int32_t clientRoundOne) {
  SetGameOver(false);
  if (scoreSheetManager_Network) {
    scoreSheetManager_Network->SetRoundOneScores(glm::vec2(static_cast<float>(hostRoundOne), static_cast<float>(clientRoundOne)));
  }
  isRoundInPlay_ = false;
  currentRound_ = 2;
  StartSequence(RoundTwoSequence(), kRoundTwoSequence);
  engine::log::Debug("start round two client rpc: round one ended {} to {}", hostRoundOne, clientRoundOne);
}

// Play opens 3 + 2 + 2 = 7 seconds after the host's call, on the server's clock.
engine::Sequence ChallengeManager_Network::RoundTwoSequence() {
  Prompt("Round 1 complete");
  co_await engine::Seconds(kRoundOverSeconds);
  ShowRules(RoundTwoRules());
  Prompt("Round 2");
  // The prompt counts in minutes and the rules line in seconds: a limit of 120 gives 2 here and
  // 120 there.
  Prompt("Score as many in " + GeneralNumber(roundTwoMaxTimeInSecs / kSecondsPerMinute) + " mins");
  co_await engine::Seconds(kPromptSeconds);
  Prompt("Game begins now");
  co_await engine::Seconds(kPromptSeconds);
  if (!IsServer()) co_return;
  // Round one's totals are already on the sheet, so the live scores can go back to 0. This comes
  // before the timer and the hoop so that no round two goal is wiped.
  ResetScores();
  if (timer_Network) timer_Network->StartRoundTwoTimer(roundTwoMaxTimeInSecs);
  EnableHoopClientRPC();
}

void ChallengeManager_Network::OnRoundTwoComplete() {
  // The other phone's goal that reached the host before the end may still wait for its ball.
  if (ClaimJudge_Network* judge = ClaimJudge_Network::instance) {
    // The totals are read inside the callback, so a goal still being judged can count; with no
    // judge the round completes at once.
    judge->AfterWaitingClaims([this] { CompleteRoundTwo(); });
    return;
  }
  CompleteRoundTwo();
}

void ChallengeManager_Network::CompleteRoundTwo() {
  // The timer calls once per round; a second call, or one outside round two, changes nothing.
  if (currentRound_ != 2 || isRoundTwoComplete) return;
  // A missing sheet or score manager counts as 0 rather than blocking the end of the match.
  const glm::vec2 roundOne = scoreSheetManager_Network ? scoreSheetManager_Network->roundOneScores : glm::vec2(0.0F);
  const ScoreManager_Network* scores = ScoreManager_Network::instance;
  const std::int32_t hostRoundTwo = scores == nullptr ? 0 : scores->hostPlayerScore;
  const std::int32_t clientRoundTwo = scores == nullptr ? 0 : scores->clientPlayerScore;
  // The sheet keeps scores as floats; the casts back are exact for whole numbers up to 16,777,216.
  SetRoundTwoCompleteClientRPC(static_cast<std::int32_t>(roundOne.x), static_cast<std::int32_t>(roundOne.y), hostRoundTwo,
                               clientRoundTwo);
  DisableHoopClientRPC();
}

void ChallengeManager_Network::OnSetRoundTwoComplete(std::int32_t hostRoundOne, std::int32_t clientRoundOne,
                                                     std::int32_t hostRoundTwo, std::int32_t clientRoundTwo) {
  SetGameOver(true);
  isRoundInPlay_ = false;
  if (scoreSheetManager_Network) {
    // Round one is written again so that both sheets agree with the host even if an earlier value
    // differed.
    scoreSheetManager_Network->SetRoundOneScores(glm::vec2(static_cast<float>(hostRoundOne), static_cast<float>(clientRoundOne)));
    scoreSheetManager_Network->SetRoundTwoScores(glm::vec2(static_cast<float>(hostRoundTwo), static_cast<float>(clientRoundTwo)));
  }
  // From here a repeated CompleteRoundTwo returns early, although currentRound_ stays 2 until the
  // closing wait ends.
  isRoundTwoComplete = true;
  StartSequence(ClosingSequence(), kClosingSequence);
}

engine::Sequence ChallengeManager_Network::ClosingSequence() {
  Prompt("Round 2 complete");
  co_await engine::Seconds(kRoundOverSeconds);
  currentRound_ = 0;
  // The live scores can be cleared before the board appears, because both rounds' totals were
  // already handed to the sheet.
  if (IsServer()) ResetScores();
  if (scoreSheetManager_Network) scoreSheetManager_Network->ShowScoreBoard();
}

void ChallengeManager_Network::OnEnableHoop() {
  // If a disconnect has set the round to 0, a late call does not open play.
  isRoundInPlay_ = currentRound_ != 0;
  ShowRules("");
  if (hoopManager_Network) hoopManager_Network->EnableHoop();
}

// Leaves currentRound_ alone; ClosingSequence or StopRounds sets it back to 0.
void ChallengeManager_Network::OnDisableHoop() {
  isRoundInPlay_ = false;
  if (hoopManager_Network) hoopManager_Network->DisableHoop();
}

// Prefers the assigned score manager and falls back to the shared instance. Its callers check
// IsServer first, so only the host asks for a reset.
void ChallengeManager_Network::ResetScores() {
  ScoreManager_Network* scores = scoreManager_Network ? scoreManager_Network.Get() : ScoreManager_Network::instance.Get();
  if (scores != nullptr) scores->ResetScoreOnBothPlayersServerRPC();
}

void ChallengeManager_Network::Prompt(const std::string& text) {
  shownPrompts.push_back(text);
  // Keeps the newest 12: the thirteenth prompt pushes out the first. The history grows even when
  // there is no banner to show it.
  if (shownPrompts.size() > kShownHistory) shownPrompts.pop_front();
  if (cheerPrompts_Network) cheerPrompts_Network->ShowCheerPrompt(text);
}

std::string ChallengeManager_Network::RoundOneRules() const {
  // A target of 1 reads "1 goal", 3 reads "3 goals".
  const std::string goals = roundOneWinScore == 1 ? "1 goal" : std::to_string(roundOneWinScore) + " goals";
  return "The first to " + goals + " takes round 1";
}

std::string ChallengeManager_Network::RoundTwoRules() const {
  return "Most goals in " + GeneralNumber(roundTwoMaxTimeInSecs) + " seconds takes round 2. Goals of both rounds add up";
}

// Empty text also hides the group, which is how the line is cleared when play opens or the rounds
// stop.
void ChallengeManager_Network::ShowRules(const std::string& text) {
  if (roundRulesLine) roundRulesLine->text = text;
  if (roundRulesGroup) roundRulesGroup->alpha = text.empty() ? 0.0F : 1.0F;
}

void ChallengeManager_Network::SetGameOver(bool isGameOver) const {
  if (GameManager::instance != nullptr) GameManager::instance->isGameOver = isGameOver;
}

void ChallengeManager_Network::WriteState(nlohmann::ordered_json& state) const {
  state["roundOneWinScore"] = roundOneWinScore;
  state["roundTwoMaxTimeInSecs"] = roundTwoMaxTimeInSecs;
  state["isRoundOneComplete"] = isRoundOneComplete;
  state["isRoundTwoComplete"] = isRoundTwoComplete;
  state["currentRound"] = currentRound_;
  state["isRoundInPlay"] = isRoundInPlay_;
  state["shownPrompts"] = shownPrompts;
  state["roundRulesLine"] = roundRulesLine ? roundRulesLine->text : std::string();
}

}  // namespace game
