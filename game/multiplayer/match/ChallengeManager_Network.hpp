#pragma once
// Runs the two rounds of a match: round one a race to roundOneWinScore goals, round two timed. The host
// decides every step and each phone plays the same prompts and waits when the host's call arrives; at
// the end of round two the host's own totals go to both score sheets, so both phones name one winner.
#include <cstdint>
#include <deque>
#include <string>

#include "engine/core/Handle.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Label.hpp"
#include "game/multiplayer/match/MatchHoop.hpp"
#include "game/multiplayer/match/MatchPrompts.hpp"
#include "netcode/manager/NetworkBehaviour.hpp"
#include "netcode/manager/Rpc.hpp"

namespace game {

class ScoreManager_Network;
class ScoreSheetManager_Network;
class Timer_Network;

class ChallengeManager_Network : public netcode::NetworkBehaviour {
 public:
  static constexpr std::size_t kShownHistory = 12;

  std::int32_t roundOneWinScore = 3;
  float roundTwoMaxTimeInSecs = 5.0F;
  bool isRoundOneComplete = false;
  bool isRoundTwoComplete = false;
  engine::Ref<MatchHoop> hoopManager_Network;
  engine::Ref<Timer_Network> timer_Network;
  engine::Ref<ScoreSheetManager_Network> scoreSheetManager_Network;
  engine::Ref<ScoreManager_Network> scoreManager_Network;
  engine::Ref<MatchPrompts> cheerPrompts_Network;
  // A line that says what the coming round asks, shown through its intro and gone once it plays.
  engine::Ref<engine::Label> roundRulesLine;
  engine::Ref<engine::CanvasGroup> roundRulesGroup;
  // The prompts this phone queued, oldest first, for the console.
  std::deque<std::string> shownPrompts;

  [[nodiscard]] bool IsRoundOneComplete() const { return isRoundOneComplete; }
  void IsRoundOneComplete(bool value) { isRoundOneComplete = value; }
  [[nodiscard]] bool IsRoundTwoComplete() const { return isRoundTwoComplete; }
  void IsRoundTwoComplete(bool value) { isRoundTwoComplete = value; }
  // Goals count on this phone: from the hoop's switching on until its round ends.
  [[nodiscard]] bool IsRoundInPlay() const { return isRoundInPlay_; }
  // 1 or 2 while a round's intro or play runs on this phone, else 0.
  [[nodiscard]] std::int32_t CurrentRound() const { return currentRound_; }

  // Host only: a new match from round one.
  void StartChallenge();
  // Host only: both scores back to 0 once the friend has left, so the next friend meets a fresh page.
  void ClearLastMatchScores();
  // Handler of the pop-up's PlayerDisconnectedBroadcast: the match stops where it is.
  void OnPlayerDisconnect();

  void WriteState(nlohmann::ordered_json& state) const override;

  // Called by the host's timer when round two runs out.
  netcode::ServerRpc<> RoundTwoCompleteServerRPC{this, "RoundTwoCompleteServerRPC", &ChallengeManager_Network::OnRoundTwoComplete,
                                                 netcode::RpcOwnership::OwnerOnly};
  netcode::ClientRpc<> StartRoundOneClientRPC{this, "StartRoundOneClientRPC", &ChallengeManager_Network::OnStartRoundOne};
  // Carries the host's round-one scores, host player first.
  netcode::ClientRpc<std::int32_t, std::int32_t> StartRoundTwoClientRPC{this, "StartRoundTwoClientRPC",
                                                                       &ChallengeManager_Network::OnStartRoundTwo};
  // Carries the host's scores of both rounds: round one host and joining player, then round two.
  netcode::ClientRpc<std::int32_t, std::int32_t, std::int32_t, std::int32_t> SetRoundTwoCompleteClientRPC{
      this, "SetRoundTwoCompleteClientRPC", &ChallengeManager_Network::OnSetRoundTwoComplete};
  netcode::ClientRpc<> EnableHoopClientRPC{this, "EnableHoopClientRPC", &ChallengeManager_Network::OnEnableHoop};
  netcode::ClientRpc<> DisableHoopClientRPC{this, "DisableHoopClientRPC", &ChallengeManager_Network::OnDisableHoop};

 protected:
  void Awake() override;
  void Start() override;

 private:
  void OnRoundTwoComplete();
  void CompleteRoundTwo();
  void OnStartRoundOne();
  void OnStartRoundTwo(std::int32_t hostRoundOne, std::int32_t clientRoundOne);
  void OnSetRoundTwoComplete(std::int32_t hostRoundOne, std::int32_t clientRoundOne, std::int32_t hostRoundTwo,
                             std::int32_t clientRoundTwo);
  void OnEnableHoop();
  void OnDisableHoop();

  engine::Sequence RoundOneSequence();
  engine::Sequence RoundTwoSequence();
  engine::Sequence ClosingSequence();
  void Prompt(const std::string& text);
  // What each round asks, in a line.
  [[nodiscard]] std::string RoundOneRules() const;
  [[nodiscard]] std::string RoundTwoRules() const;
  void ShowRules(const std::string& text);
  void SetGameOver(bool isGameOver) const;
  void ResetScores();
  void StopRounds();

  bool isRoundInPlay_ = false;
  std::int32_t currentRound_ = 0;
};

}  // namespace game
