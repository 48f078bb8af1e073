/*
 * Counts the points of the running level and shows them on its labels. Level starts and goals
 * arrive as broadcasts bound in OnEnable, and goals add to currentSessionScore unless a card is
 * active. DisplayGameOverStat first settles the best score, then starts a tween that drives
 * scoreTweenValue, and Update copies that value to the end label until it matches the session
 * score. Mode and card come from GameManager and the bests from SaveManager; without them the code
 * falls back to Practice and to a dashed highscore.
 */
#include "game/gameplay/ScoreManager.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/core/GameManager.hpp"
#include "game/gameplay/Hoop.hpp"
#include "game/save/SaveManager.hpp"

namespace game {
namespace {

constexpr const char* kScoreScaleTween = "ScoreScale";
constexpr const char* kGameOverScoreTween = "GameOverScoreTween";
constexpr float kPunch = 0.5F;
constexpr float kPunchSeconds = 0.5F;
constexpr int kPunchVibrations = 2;

void SetText(const engine::Ref<engine::Label>& label, std::string text) {
  if (label) label->text = std::move(text);
}

// A punch that swings out and back kPunchVibrations times, dying away by the end.
float PunchOffset(float progress) {
  // Each vibration is half a sine wave, so two give one swing out and one in. At progress 0.25 the
  // offset is 0.5 * 1 * 0.75 = 0.375, and at 0.75 it is 0.5 * -1 * 0.25 = -0.125.
  const float swing = std::sin(progress * std::numbers::pi_v<float> * static_cast<float>(kPunchVibrations));
  // The OutBack ease runs past 1 before it settles; the clamp makes the factor 0 there, so the
  // label does not start another swing.
  return kPunch * swing * (1.0F - std::clamp(progress, 0.0F, 1.0F));
}

// Practice is the fallback because no best score is read or saved for it.
GameModes CurrentMode() { return GameManager::instance != nullptr ? GameManager::instance->gameModes : GameModes::Practice; }

const AchievementTerms* ActiveCard() { return GameManager::instance != nullptr ? GameManager::instance->activeAchievement.Get() : nullptr; }

}  // namespace

engine::WorldInstance<ScoreManager> ScoreManager::instance;
engine::WorldBroadcast<std::int32_t> ScoreManager::NewBestScoreBroadcast;

void ScoreManager::Awake() {
  // The first manager keeps the place; a later one does not take it over.
  if (instance == nullptr) instance = this;
}

void ScoreManager::OnDestroy() {
  if (instance == this) instance = nullptr;
}

void ScoreManager::OnEnable() {
  Bind(GameManager::LevelStartedBroadcast, [this] { ResetScore(); });
  Bind(Hoop::GoalSuccessBroadcast, [this](std::int32_t goalValue) { IncrementScore(goalValue); });
}

void ScoreManager::Start() { ResetScore(); }

void ScoreManager::ResetScore() {
  currentSessionScore = 0;
  if (const AchievementTerms* card = ActiveCard()) {
    SetText(bestScoreLabel, "Highscore: --");
    SetText(scoreLabel, "0/" + std::to_string(card->goalTarget));
    return;
  }
  SetText(scoreLabel, "0");
  const GameModes mode = CurrentMode();
  if (mode == GameModes::Practice || SaveManager::instance == nullptr) {
    SetText(bestScoreLabel, "Highscore: --");
    return;
  }
  const BestScores& best = SaveManager::instance->playerData.bestScores;
  // Past the check above, every mode other than Challenge uses the time trail best, here and in
  // SaveBestScore.
  SetText(bestScoreLabel, "Highscore: " + std::to_string(mode == GameModes::Challenge ? best.challengeMode : best.timeTrail));
}

void ScoreManager::IncrementScore(std::int32_t goalValue) {
  // A card's level shows the card's progress instead.
  if (ActiveCard() != nullptr) return;
  // Not reached on a card's level, so the session score stays at the 0 that ResetScore gave it.
  currentSessionScore += goalValue;
  SetText(scoreLabel, std::to_string(currentSessionScore));
  PunchScoreLabel();
}

void ScoreManager::PunchScoreLabel() {
  // The zoom pulse is motion a player may ask to be spared.
  if (SaveManager::IsMotionReduced()) return;
  engine::TweenManager& tweens = engine::TweenManager::For(world());
  tweens.Kill(kScoreScaleTween);
  if (!scoreLabel) return;
  engine::Transform* label = &scoreLabel->transform();
  // A punch killed midway leaves the label scaled, so it is put back to 1 before the next one
  // starts.
  label->localScale = glm::vec3(1.0F);
  // The callback holds a raw transform pointer, which is why the tween is guarded by the label's
  // object.
  tweens.Start({.duration = kPunchSeconds, .ease = engine::Ease::OutBack, .id = kScoreScaleTween, .guard = scoreLabel->gameObject().handle()},
               nullptr, [label](float progress) { label->localScale = glm::vec3(1.0F + PunchOffset(progress)); });
}

void ScoreManager::IncrementAchievementScore(std::int32_t currentValue, std::int32_t TargetValue) {
  SetText(scoreLabel, std::to_string(currentValue) + "/" + std::to_string(TargetValue));
}

void ScoreManager::SaveBestScore() {
  const GameModes mode = CurrentMode();
  if (mode == GameModes::Practice || SaveManager::instance == nullptr) {
    SetText(bestScoreLabel, "Highscore: --");
    return;
  }
  // A copy is changed through modeBest and handed over whole, so the other mode's best goes along
  // unchanged.
  BestScores best = SaveManager::instance->playerData.bestScores;
  std::int32_t& modeBest = mode == GameModes::Challenge ? best.challengeMode : best.timeTrail;
  // Equalling the best does not count as a new one.
  if (modeBest >= currentSessionScore) {
    SetText(bestScoreLabel, "Highscore: " + std::to_string(modeBest));
    return;
  }
  modeBest = currentSessionScore;
  SaveManager::instance->SaveNewGameData("NewBestScore", best);
  SetText(bestScoreLabel, "New Highscore: " + std::to_string(currentSessionScore));
  // Raised last, once the new best has been handed to the save manager.
  NewBestScoreBroadcast.Raise(currentSessionScore);
}

void ScoreManager::DisplayGameOverStat() {
  SaveBestScore();
  engine::TweenManager& tweens = engine::TweenManager::For(world());
  tweens.Kill(kGameOverScoreTween);
  scoreTweenValue = 0;
  isGameOverScoreEnabled = true;
  // A tenth of a second per point, held between 0.25 and 1: a score of 1 takes 0.25 seconds, 5
  // takes 0.5, and 10 or more takes 1.
  const float duration = std::clamp(static_cast<float>(currentSessionScore) * 2.0F / 20.0F, 0.25F, 1.0F);
  const auto target = static_cast<float>(currentSessionScore);
  tweens.Number(static_cast<float>(scoreTweenValue), target, {.duration = duration, .id = kGameOverScoreTween, .guard = gameObject().handle()},
                [this](float value) { scoreTweenValue = static_cast<std::int32_t>(std::lround(value)); });
}

void ScoreManager::Update() {
  if (!isGameOverScoreEnabled) return;
  SetText(gameOverScoreLabel, "Score<br><size=120>" + std::to_string(scoreTweenValue));
  // Tested after the text is set, so the final number is shown before the updates stop. A score of
  // 0 matches at once and needs a single Update.
  if (scoreTweenValue == currentSessionScore) isGameOverScoreEnabled = false;
}

void ScoreManager::WriteState(nlohmann::ordered_json& state) const {
  state["currentSessionScore"] = currentSessionScore;
  if (SaveManager::instance != nullptr) {
    const BestScores& best = SaveManager::instance->playerData.bestScores;
    state["bestScores"] = {{"challengeMode", best.challengeMode}, {"timeTrail", best.timeTrail}};
  }
  state["scoreLabel"] = scoreLabel ? scoreLabel->text : "";
  state["bestScoreLabel"] = bestScoreLabel ? bestScoreLabel->text : "";
  state["isGameOverScoreEnabled"] = isGameOverScoreEnabled;
  state["scoreTweenValue"] = scoreTweenValue;
}

}  // namespace game
