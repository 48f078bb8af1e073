#pragma once
// The Challenge rule and the mode panels: shows the tap counter (a number and a ring that fills as
// taps are spent) or the timer panel at a level's start, counts taps against the budget, and ends the
// level once the last tap's ball lands, unless that flight scores.
#include <cstdint>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"

namespace engine {
class CanvasGroup;
class Image;
class Label;
}  // namespace engine

namespace game {

class GameModeManager : public engine::Component {
 public:
  static constexpr float kPanelFadeSeconds = 0.25F;
  static constexpr float kRingFillSeconds = 0.2F;
  static constexpr const char* kLandingWait = "WaitForBallToGround";

  engine::Ref<engine::CanvasGroup> cg_timer;
  engine::Ref<engine::CanvasGroup> cg_challengeCount;
  std::int32_t maxTapCount = 10;
  std::int32_t tapCountLeft = 0;
  engine::Ref<engine::Label> tapLeftLabel;
  engine::Ref<engine::Image> tapCountCircle;
  bool waitForBallToGround = false;

  void OnLevelStarted();
  void OnLevelContinued();
  void OnLevelEnded();
  void OnPlayerBallInput();
  void OnGoalSuccess(int scoreValue);
  // Shows, fades or hides one panel; a fade-out leaves it non-interactable from its start.
  void ToggleCanvasGroup(engine::CanvasGroup& cg, float alpha, float fadeDuration);

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;

 private:
  engine::Sequence LandingWait();
  void SetRingShown(bool shown);
  void FillRing(float fill);
  void EmptyRingAtOnce();
  void ShowTapCount();
};

}  // namespace game
