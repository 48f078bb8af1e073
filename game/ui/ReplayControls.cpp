/*
 * Turns button clicks and keys into the state of a replay's playback and shows that state on the
 * labels. Both inputs go through the same methods, which set the pause, speed, restart and leave
 * fields and do not move the replay themselves. Once ShowRefusal has run, pause, speed and restart
 * no longer respond and only leaving is left.
 */
#include "game/ui/ReplayControls.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"

namespace game {
namespace {

std::string Clock(float seconds) {
  // The cast drops the fraction, so 75.9 seconds reads 1:15 and 5 seconds reads 0:05.
  const int whole = static_cast<int>(seconds);
  return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

}  // namespace

engine::WorldInstance<ReplayControls> ReplayControls::instance;

void ReplayControls::Awake() { instance = this; }

void ReplayControls::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// The button references have to be set before this runs, since an empty one is skipped without a
// word. Call it once: a second call would subscribe every handler again, and one click would then
// toggle twice.
void ReplayControls::Wire() {
  if (pauseButton) pauseButton->onClick.Subscribe([this] { TogglePause(); });
  if (speedButton) speedButton->onClick.Subscribe([this] { ToggleSpeed(); });
  if (restartButton) restartButton->onClick.Subscribe([this] { BackToStart(); });
  if (leaveButton) leaveButton->onClick.Subscribe([this] { Leave(); });
  ShowButtons();
}

void ReplayControls::TogglePause() {
  if (refused_) return;
  paused_ = !paused_;
  ShowButtons();
}

void ReplayControls::ToggleSpeed() {
  if (refused_) return;
  speed_ = speed_ == 1 ? 2 : 1;
  ShowButtons();
}

void ReplayControls::BackToStart() {
  if (refused_) return;
  // The request stays set until TakeBackToStart reads and clears it, so several presses in between
  // make one restart.
  backToStart_ = true;
}

// There is no refused_ check here, because a refused replay must still let the player out.
void ReplayControls::Leave() { leaveAsked_ = true; }

bool ReplayControls::HandleKey(engine::Key key) {
  // A known key is reported as handled even when a refused replay ignores it, so the caller does
  // not put it to another use.
  switch (key) {
    case engine::Key::Space:
      TogglePause();
      return true;
    case engine::Key::Right:
      ToggleSpeed();
      return true;
    case engine::Key::Home:
      BackToStart();
      return true;
    case engine::Key::Escape:
      Leave();
      return true;
    default:
      return false;
  }
}

bool ReplayControls::TakeBackToStart() {
  const bool asked = backToStart_;
  backToStart_ = false;
  return asked;
}

void ReplayControls::ShowButtons() {
  if (pauseLabel) pauseLabel->text = paused_ ? "Play" : "Pause";
  // The labels name what a click will do, not the current state: at double speed the button reads
  // "1x".
  if (speedLabel) speedLabel->text = speed_ == 2 ? "1x" : "2x";
  // The leave button is not in this list, so it stays when a refusal hides the others.
  for (const auto* button : {&pauseButton, &speedButton, &restartButton}) {
    if (*button) (*button)->gameObject().SetActive(!refused_);
  }
}

void ReplayControls::ShowProgress(float seconds, float totalSeconds) {
  if (!progressLabel) return;
  // Pause wins over speed, so a replay paused at double speed shows "paused". Running at double
  // speed it reads, for example, "Replay  0:05 / 1:15  2x".
  const std::string state = paused_ ? "paused" : speed_ == 2 ? "2x" : "";
  progressLabel->text = fmt::format("Replay  {} / {}{}", Clock(seconds), Clock(totalSeconds), state.empty() ? "" : "  " + state);
}

void ReplayControls::ShowRefusal(const std::string& reason) {
  // Set before ShowButtons below, which reads it to hide the playback buttons.
  refused_ = true;
  paused_ = true;
  if (messageLabel) messageLabel->text = "This replay cannot be played: " + reason;
  // The progress line's pill goes with it: there is nothing to play.
  if (progressLabel) {
    progressLabel->text.clear();
    if (engine::Transform* pill = progressLabel->transform().parent()) pill->gameObject().SetActive(false);
  }
  ShowButtons();
}

void ReplayControls::ShowEnded(bool reproduced) {
  if (messageLabel) messageLabel->text = reproduced ? "The replay has ended" : "The replay ended otherwise than it was played";
}

void ReplayControls::WriteState(nlohmann::ordered_json& state) const {
  state["paused"] = paused_;
  state["speed"] = speed_;
  state["refused"] = refused_;
  state["message"] = messageLabel ? messageLabel->text : "";
  state["progress"] = progressLabel ? progressLabel->text : "";
}

}  // namespace game
