/*
 * Keeps the scores of both rounds, works out the winner and fills the score sheet from them.
 * Scores travel as a vector with the host in x and the client in y. Round one has to be stored
 * before round two, because storing round two is what decides the winner. ShowScoreBoard then
 * copies names, scores and results into the labels, so a later change to the stored values reaches
 * the sheet only when it is shown again.
 */
#include "game/multiplayer/match/ScoreSheetManager_Network.hpp"

#include <cmath>

#include <nlohmann/json.hpp>

#include "game/multiplayer/match/GeneralNumber.hpp"
#include "game/multiplayer/match/ScoreManager_Network.hpp"

namespace game {
namespace {

void SetText(const engine::Ref<engine::Label>& label, const std::string& text) {
  if (label) label->text = text;
}

// All three settings change together, so a hidden panel does not go on taking input.
void SetShown(engine::CanvasGroup& panel, bool shown) {
  panel.alpha = shown ? 1.0F : 0.0F;
  panel.blocksRaycasts = shown;
  panel.interactable = shown;
}

}  // namespace

void ScoreSheetManager_Network::Awake() {
  if (cg_scoreSheetPanel) SetShown(*cg_scoreSheetPanel, false);
}

// Gives 0 to 0 when there is no score manager.
glm::vec2 ScoreSheetManager_Network::CurrentScores() {
  const ScoreManager_Network* scores = ScoreManager_Network::instance;
  if (scores == nullptr) return glm::vec2(0.0F);
  return {static_cast<float>(scores->hostPlayerScore), static_cast<float>(scores->clientPlayerScore)};
}

// Reads this device's live scores, so it has to run before they are reset for the next round.
void ScoreSheetManager_Network::SetRoundOneScores() { SetRoundOneScores(CurrentScores()); }

void ScoreSheetManager_Network::SetRoundTwoScores() { SetRoundTwoScores(CurrentScores()); }

void ScoreSheetManager_Network::SetRoundOneScores(glm::vec2 scores) { roundOneScores = scores; }

// Setting round one again afterwards does not decide the winner anew.
void ScoreSheetManager_Network::SetRoundTwoScores(glm::vec2 scores) {
  roundTwoScores = scores;
  DecideOnWinner();
}

// Adds goals over both rounds and does not count rounds won: 5 to 3 and then 1 to 4 gives 6 to 7,
// so the client wins. Rounds of 5 to 3 and 2 to 4 give 7 to 7, a tie. The name is copied from the
// label now, and a later change to the label does not reach winnerName.
void ScoreSheetManager_Network::DecideOnWinner() {
  const int hostTotal = static_cast<int>(roundOneScores.x) + static_cast<int>(roundTwoScores.x);
  const int clientTotal = static_cast<int>(roundOneScores.y) + static_cast<int>(roundTwoScores.y);
  if (hostTotal > clientTotal) {
    winnerName = LabelText(inGameHostPlayerName);
  } else if (clientTotal > hostTotal) {
    winnerName = LabelText(inGameClientPlayerName);
  } else {
    winnerName = kTie;
  }
}

// Fills every label before making the panel visible. Names are read from the in-game labels once,
// so all rows of a player agree.
void ScoreSheetManager_Network::ShowScoreBoard() {
  const std::string hostName = LabelText(inGameHostPlayerName);
  const std::string clientName = LabelText(inGameClientPlayerName);
  SetText(hostPlayerNameR1, hostName);
  SetText(hostPlayerNameR2, hostName);
  SetText(clientPlayerNameR1, clientName);
  SetText(clientPlayerNameR2, clientName);
  SetText(hostScoreR1, GeneralNumber(roundOneScores.x));
  SetText(clientScoreR1, GeneralNumber(roundOneScores.y));
  SetText(hostScoreR2, GeneralNumber(roundTwoScores.x));
  SetText(clientScoreR2, GeneralNumber(roundTwoScores.y));
  SetText(roundOneResult, RoundResult(1, roundOneScores));
  SetText(roundTwoResult, RoundResult(2, roundTwoScores));
  SetText(hostPlayerNameTotal, hostName);
  SetText(clientPlayerNameTotal, clientName);
  // The totals the winner is decided by: each round's goals as whole numbers, added.
  SetText(hostTotal, GeneralNumber(std::trunc(roundOneScores.x) + std::trunc(roundTwoScores.x)));
  SetText(clientTotal, GeneralNumber(std::trunc(roundOneScores.y) + std::trunc(roundTwoScores.y)));
  if (cg_scoreSheetPanel) SetShown(*cg_scoreSheetPanel, true);
}

void ScoreSheetManager_Network::HideScore() {
  if (cg_scoreSheetPanel) SetShown(*cg_scoreSheetPanel, false);
}

// Compares whole goals: 5 to 3 in round 1 gives "Round 1 to " and the host's name, while 4 to 4 in
// round 2 gives "Round 2 drawn".
std::string ScoreSheetManager_Network::RoundResult(int round, glm::vec2 scores) const {
  const std::string name = "Round " + std::to_string(round);
  const auto host = static_cast<int>(scores.x);
  const auto client = static_cast<int>(scores.y);
  if (host == client) return name + " drawn";
  return name + " to " + LabelText(host > client ? inGameHostPlayerName : inGameClientPlayerName);
}

// Visibility is read from the panel's alpha, with no separate flag to keep in step; an unlinked
// panel counts as hidden.
bool ScoreSheetManager_Network::IsShown() const { return cg_scoreSheetPanel && cg_scoreSheetPanel->alpha > 0.0F; }

// An unlinked label reads as empty text, so callers need no check of their own.
std::string ScoreSheetManager_Network::LabelText(const engine::Ref<engine::Label>& label) { return label ? label->text : std::string(); }

// Rows, results and totals are read back from the labels, so they tell what the sheet displays,
// while the round scores and winner come from the stored values. The two can differ until
// ShowScoreBoard has run.
void ScoreSheetManager_Network::WriteState(nlohmann::ordered_json& state) const {
  state["isShown"] = IsShown();
  state["roundOneScores"] = {roundOneScores.x, roundOneScores.y};
  state["roundTwoScores"] = {roundTwoScores.x, roundTwoScores.y};
  state["winnerName"] = winnerName;
  const auto row = [](const engine::Ref<engine::Label>& name, const engine::Ref<engine::Label>& score) {
    return nlohmann::ordered_json::array({LabelText(name), LabelText(score)});
  };
  // A list in the sheet's order, [name, score] each: a brace list of pairs led by strings would read as
  // an object keyed by name, which folds a player's two rounds into one.
  state["rows"] = nlohmann::ordered_json::array({row(hostPlayerNameR1, hostScoreR1), row(clientPlayerNameR1, clientScoreR1),
                                                 row(hostPlayerNameR2, hostScoreR2), row(clientPlayerNameR2, clientScoreR2)});
  state["roundResults"] = nlohmann::ordered_json::array({LabelText(roundOneResult), LabelText(roundTwoResult)});
  state["totals"] = nlohmann::ordered_json::array({row(hostPlayerNameTotal, hostTotal), row(clientPlayerNameTotal, clientTotal)});
}

}  // namespace game
