#pragma once
// The score sheet after round two: one row per round with each player's name and goals, under each
// round the player who took it, then both players' totals; and the winner by the total over both
// rounds (or "It's a tie"). The names come from the lobby's labels.
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Handle.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Label.hpp"
#include "netcode/manager/NetworkBehaviour.hpp"

namespace game {

class ScoreSheetManager_Network : public netcode::NetworkBehaviour {
 public:
  static constexpr const char* kTie = "It's a tie";

  engine::Ref<engine::CanvasGroup> cg_scoreSheetPanel;
  engine::Ref<engine::Label> hostPlayerNameR1;
  engine::Ref<engine::Label> hostScoreR1;
  engine::Ref<engine::Label> clientPlayerNameR1;
  engine::Ref<engine::Label> clientScoreR1;
  engine::Ref<engine::Label> hostPlayerNameR2;
  engine::Ref<engine::Label> hostScoreR2;
  engine::Ref<engine::Label> clientPlayerNameR2;
  engine::Ref<engine::Label> clientScoreR2;
  // Who took each round ("Round 1 to Ann", "Round 2 drawn"), and the totals' rows.
  engine::Ref<engine::Label> roundOneResult;
  engine::Ref<engine::Label> roundTwoResult;
  engine::Ref<engine::Label> hostPlayerNameTotal;
  engine::Ref<engine::Label> hostTotal;
  engine::Ref<engine::Label> clientPlayerNameTotal;
  engine::Ref<engine::Label> clientTotal;
  std::string winnerName;
  glm::vec2 roundOneScores{0.0F};  // x: the host player's goals, y: the joining player's
  glm::vec2 roundTwoScores{0.0F};
  // The lobby's in-match name labels.
  engine::Ref<engine::Label> inGameHostPlayerName;
  engine::Ref<engine::Label> inGameClientPlayerName;

  // This phone's current scores as the round's.
  void SetRoundOneScores();
  void SetRoundTwoScores();
  // The host's scores of the round, sent with its end.
  void SetRoundOneScores(glm::vec2 scores);
  void SetRoundTwoScores(glm::vec2 scores);
  void DecideOnWinner();
  void ShowScoreBoard();
  void HideScore();
  [[nodiscard]] bool IsShown() const;
  // The line under a round's rows: who took it, by the names the lobby holds now.
  [[nodiscard]] std::string RoundResult(int round, glm::vec2 scores) const;

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;

 private:
  [[nodiscard]] static std::string LabelText(const engine::Ref<engine::Label>& label);
  [[nodiscard]] static glm::vec2 CurrentScores();
};

}  // namespace game
