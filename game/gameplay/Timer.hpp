#pragma once
// The time trial's clock: counts the level's time down, shows it as "mm : ss", adds a goal's value in
// seconds, and ends the level when it reaches zero. Outside TimeTrail its panel is hidden and it waits.
#include <cstdint>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"

namespace engine {
class CanvasGroup;
class Label;
}  // namespace engine

namespace game {

class Timer : public engine::Component {
 public:
  std::int32_t minutes = 1;
  std::int32_t seconds = 0;
  engine::Ref<engine::CanvasGroup> cg_timer;
  engine::Ref<engine::Label> timerText;
  // Seconds left. Kept in double so a run of 1/60 s frames reaches zero on the frame the time is used
  // up; a float drifts by a frame over a minute.
  double totalTime = 0.0;
  bool isCounting = false;

  [[nodiscard]] double StartingTime() const { return seconds + minutes * 60.0; }

  void OnLevelStarted();
  void EndTimer();
  // A continued card level: a time-trial card gets a whole new clock, any other card hides it.
  void OnLevelContinued();
  void AddToTotalTime(int scoreValue);
  void StartTimer();
  void UpdateTimerDisplay();

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void Update() override;

 private:
  void ShowPanel(bool shown);
};

}  // namespace game
