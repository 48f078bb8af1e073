/*
 * Turns the level broadcasts into starting, stopping and refilling one countdown. A level start
 * and a continued level both go through StartTimer, which reloads the full time and sets
 * isCounting; Update then takes off the frame time until nothing is left or EndTimer clears the
 * flag. Goals add straight to totalTime.
 */
#include "game/gameplay/Timer.hpp"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/Time.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Label.hpp"
#include "game/core/GameManager.hpp"
#include "game/gameplay/Hoop.hpp"

namespace game {

void Timer::Awake() {
  Bind(GameManager::LevelStartedBroadcast, [this] { OnLevelStarted(); });
  Bind(GameManager::LevelEndedBroadcast, [this] { EndTimer(); });
  Bind(GameManager::LevelContinuedBroadcast, [this] { OnLevelContinued(); });
  Bind(Hoop::GoalSuccessBroadcast, [this](std::int32_t scoreValue) { AddToTotalTime(scoreValue); });
}

void Timer::Update() {
  const GameManager* gm = GameManager::instance;
  if (gm == nullptr || gm->isGamePaused || gm->isGameOver || gm->gameModes != GameModes::TimeTrail || !isCounting) return;
  totalTime -= time().deltaTime;
  if (totalTime <= 0.0) {
    // Cleared before LevelEnded so that the next frame cannot end the level again. The clamp to 0
    // keeps the display from going negative, as even -0.01 seconds would floor to minute -1.
    isCounting = false;
    totalTime = 0.0;
    GameManager::instance->LevelEnded();
  }
  UpdateTimerDisplay();
}

void Timer::OnLevelStarted() {
  if (GameManager::instance->gameModes != GameModes::TimeTrail) {
    ShowPanel(false);
    return;
  }
  ShowPanel(true);
  StartTimer();
}

void Timer::EndTimer() { isCounting = false; }

void Timer::OnLevelContinued() {
  // The card decides here, not the manager's mode; without a card the panel and the clock stay as
  // they are.
  const AchievementTerms* card = GameManager::instance->activeAchievement.Get();
  if (card == nullptr) return;
  if (card->gameModes != GameModes::TimeTrail) {
    ShowPanel(false);
    return;
  }
  ShowPanel(true);
  StartTimer();
}

// Goals add in every mode, but StartTimer overwrites the total, so seconds gathered while the
// clock is idle do not carry over.
void Timer::AddToTotalTime(int scoreValue) { totalTime += scoreValue; }

void Timer::StartTimer() {
  totalTime = StartingTime();
  UpdateTimerDisplay();
  isCounting = true;
}

void Timer::UpdateTimerDisplay() {
  // Both parts round down: 75.9 seconds shows "01 : 15".
  const auto wholeMinutes = static_cast<int>(std::floor(totalTime / 60.0));
  const auto wholeSeconds = static_cast<int>(std::floor(std::fmod(totalTime, 60.0)));
  timerText->text = fmt::format("{:02} : {:02}", wholeMinutes, wholeSeconds);
}

void Timer::ShowPanel(bool shown) {
  cg_timer->alpha = shown ? 1.0F : 0.0F;
  cg_timer->interactable = shown;
  cg_timer->blocksRaycasts = shown;
}

void Timer::WriteState(nlohmann::ordered_json& state) const {
  state["minutes"] = minutes;
  state["seconds"] = seconds;
  state["totalTime"] = totalTime;
  state["isCounting"] = isCounting;
  state["timerText"] = timerText ? timerText->text : std::string();
}

}  // namespace game
