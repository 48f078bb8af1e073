#pragma once
// A label that counts a number from one value to another over `duration` seconds, one step a frame
// (the end screen's reward running down to zero).
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/ui/Label.hpp"

namespace game {

class CountTweener : public engine::Component {
 public:
  static constexpr const char* kCountSequence = "CountTween";

  // Its user may point it at another label before starting a count.
  engine::Ref<engine::Label> targetText;
  float duration = 1.0F;
  // The running count's sequence on this component; empty when none runs.
  std::string tweenSequence;

  // The count itself: shows the truncated number each frame and ends once duration has passed,
  // leaving the last number shown.
  engine::Sequence TweenToZero(float startValue, float endValue);
  // Starts TweenToZero in place of any count still running and keeps its handle.
  void StartTweener(float startValue, float endValue);
  void StopTween();

  void WriteState(nlohmann::ordered_json& state) const override;
};

}  // namespace game
