#pragma once
// The score of the level being played, its label with a punch on every goal, the best score of each
// scored mode (saved only when beaten) and the end screen's count-up.
#include <cstdint>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/Label.hpp"

namespace game {

class ScoreManager : public engine::Component {
 public:
  static engine::WorldInstance<ScoreManager> instance;
  // A new best of a scored mode, raised where the leaderboard publish happens; the leaderboards sit above
  // the gameplay and hear it rather than being called from it.
  static engine::WorldBroadcast<std::int32_t> NewBestScoreBroadcast;

  std::int32_t currentSessionScore = 0;
  engine::Ref<engine::Label> scoreLabel;
  engine::Ref<engine::Label> gameOverScoreLabel;
  engine::Ref<engine::Label> bestScoreLabel;
  bool isGameOverScoreEnabled = false;
  std::int32_t scoreTweenValue = 0;

  void ResetScore();
  void IncrementScore(std::int32_t goalValue);
  void IncrementAchievementScore(std::int32_t currentValue, std::int32_t TargetValue);
  void DisplayGameOverStat();
  void SaveBestScore();

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void PunchScoreLabel();
};

}  // namespace game
