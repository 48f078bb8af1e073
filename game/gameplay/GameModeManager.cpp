/*
 * Follows the level, ball and goal broadcasts bound in Awake to run Challenge's tap budget and to
 * show the panel a mode needs. A level start clears panels, ring and any pending wait before it
 * looks at the mode. Taps drain the budget and a goal refills it; the tap that empties it turns
 * ball input off and starts LandingWait, which ends the level. The flag waitForBallToGround and
 * the sequence named kLandingWait go together: a handler that stops the sequence also clears the
 * flag.
 */
#include "game/gameplay/GameModeManager.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/UiTweens.hpp"
#include "game/core/GameManager.hpp"
#include "game/gameplay/BallController.hpp"
#include "game/gameplay/Hoop.hpp"
#include "game/save/SaveManager.hpp"

namespace game {
namespace {

// Without a save manager the tutorial counts as unfinished, which keeps the tap counter hidden.
bool IsTutorialComplete() { return SaveManager::instance != nullptr && SaveManager::instance->playerData.isTutorialComplete; }

bool IsChallenge() { return GameManager::instance != nullptr && GameManager::instance->gameModes == GameModes::Challenge; }

}  // namespace

void GameModeManager::Awake() {
  Bind(GameManager::LevelStartedBroadcast, [this] { OnLevelStarted(); });
  Bind(GameManager::LevelContinuedBroadcast, [this] { OnLevelContinued(); });
  Bind(GameManager::LevelEndedBroadcast, [this] { OnLevelEnded(); });
  Bind(BallController::BallInputBroadcast, [this] { OnPlayerBallInput(); });
  Bind(Hoop::GoalSuccessBroadcast, [this](std::int32_t scoreValue) { OnGoalSuccess(scoreValue); });
  // Both panels must be assigned before this component wakes, as they are dereferenced here.
  ToggleCanvasGroup(*cg_timer, 0.0F, 0.0F);
  ToggleCanvasGroup(*cg_challengeCount, 0.0F, 0.0F);
}

void GameModeManager::ToggleCanvasGroup(engine::CanvasGroup& cg, float alpha, float fadeDuration) {
  const bool shown = alpha != 0.0F;
  if (shown || fadeDuration != 0.0F) {
    // The object's name is the tween's id, so a new fade replaces the panel's running one. Panels
    // therefore need names of their own.
    const std::string& id = cg.gameObject().name();
    engine::TweenManager::For(world()).Kill(id);
    engine::ui::FadeGroup(cg, alpha, {.duration = fadeDuration, .id = id});
  } else {
    // A fade still running would overwrite the alpha set on the next line.
    engine::TweenManager::For(world()).Kill(cg.gameObject().name());
    cg.alpha = 0.0F;
  }
  cg.interactable = shown;
  cg.blocksRaycasts = shown;
}

void GameModeManager::OnLevelStarted() {
  ToggleCanvasGroup(*cg_timer, 0.0F, 0.0F);
  EmptyRingAtOnce();
  SetRingShown(false);
  ToggleCanvasGroup(*cg_challengeCount, 0.0F, 0.0F);
  // A wait left over from an ended level must not end this one.
  StopSequence(kLandingWait);
  waitForBallToGround = false;

  switch (GameManager::instance->gameModes) {
    case GameModes::TimeTrail:
      ToggleCanvasGroup(*cg_timer, 1.0F, kPanelFadeSeconds);
      return;
    case GameModes::Practice:
      return;
    case GameModes::Challenge:
      break;
  }
  // The ring is switched apart from the panel, so it is enabled in Challenge even while the
  // tutorial keeps the count hidden.
  SetRingShown(true);
  tapCountLeft = maxTapCount;
  ShowTapCount();
  if (IsTutorialComplete()) ToggleCanvasGroup(*cg_challengeCount, 1.0F, kPanelFadeSeconds);
}

// Continuing gives the whole tap budget back, as a fresh start does.
void GameModeManager::OnLevelContinued() { OnLevelStarted(); }

void GameModeManager::OnLevelEnded() {
  ToggleCanvasGroup(*cg_challengeCount, 0.0F, 0.0F);
  // A finished Time Trial's "00 : 00" means nothing behind the summary and the menus.
  ToggleCanvasGroup(*cg_timer, 0.0F, kPanelFadeSeconds);
  // Another cause ended the level while the last flight was in the air; its landing must not end a
  // second time.
  StopSequence(kLandingWait);
  waitForBallToGround = false;
}

void GameModeManager::OnPlayerBallInput() {
  if (!IsChallenge()) return;
  // Taps made during the tutorial cost nothing: the handler leaves before the count goes down.
  if (!IsTutorialComplete()) {
    ToggleCanvasGroup(*cg_challengeCount, 0.0F, 0.0F);
    return;
  }
  // An input after the budget is spent must not start a second landing wait.
  if (tapCountLeft == 0) return;
  ToggleCanvasGroup(*cg_challengeCount, 1.0F, 0.0F);
  tapCountLeft = std::clamp(tapCountLeft - 1, 0, maxTapCount);
  ShowTapCount();
  // The ring shows the share spent: with 7 of 10 taps left it fills to 1 - 0.7 = 0.3.
  FillRing(1.0F - static_cast<float>(tapCountLeft) / static_cast<float>(maxTapCount));
  if (tapCountLeft != 0) return;
  waitForBallToGround = true;
  // No further tap may lift the ball while its last flight is being judged; a goal turns the input
  // back on.
  if (BallController::instance != nullptr) BallController::instance->isBallInputActive = false;
  StartSequence(LandingWait(), kLandingWait);
}

engine::Sequence GameModeManager::LandingWait() {
  // Checked again until it holds; while there is no ball, the wait simply goes on.
  co_await engine::Until([] { return BallController::instance != nullptr && BallController::instance->ballHitGround; });
  SetRingShown(false);
  waitForBallToGround = false;
  GameManager::instance->LevelEnded();
}

void GameModeManager::OnGoalSuccess(int /*scoreValue*/) {
  if (!IsChallenge()) return;
  // The last flight scored, so its landing must no longer end the level.
  if (waitForBallToGround) {
    StopSequence(kLandingWait);
    if (BallController::instance != nullptr) BallController::instance->isBallInputActive = true;
    waitForBallToGround = false;
  }
  tapCountLeft = maxTapCount;
  FillRing(0.0F);
  ShowTapCount();
}

void GameModeManager::SetRingShown(bool shown) { tapCountCircle->SetEnabled(shown); }

void GameModeManager::FillRing(float fill) {
  engine::Image& ring = *tapCountCircle;
  const std::string& id = ring.gameObject().name();
  // Quick taps overlap the 0.2 s fill; the older tween goes first so that two never drive the ring
  // at once.
  engine::TweenManager::For(world()).Kill(id);
  engine::ui::Fill(ring, fill, {.duration = kRingFillSeconds, .id = id});
}

void GameModeManager::EmptyRingAtOnce() {
  // A running fill would raise the ring again after it is set to zero.
  engine::TweenManager::For(world()).Kill(tapCountCircle->gameObject().name());
  tapCountCircle->fillAmount = 0.0F;
}

void GameModeManager::ShowTapCount() { tapLeftLabel->text = std::to_string(tapCountLeft); }

void GameModeManager::WriteState(nlohmann::ordered_json& state) const {
  state["maxTapCount"] = maxTapCount;
  state["tapCountLeft"] = tapCountLeft;
  state["waitForBallToGround"] = waitForBallToGround;
  state["tapLeftLabel"] = tapLeftLabel ? tapLeftLabel->text : std::string();
  state["tapCountCircle"] = tapCountCircle ? tapCountCircle->fillAmount : 0.0F;
}

}  // namespace game
