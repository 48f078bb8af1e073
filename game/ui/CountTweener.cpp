/*
 * Counts a label between two numbers with a named sequence, whose name in tweenSequence also tells
 * whether a count is running.
 */
#include "game/ui/CountTweener.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/Time.hpp"

namespace game {

engine::Sequence CountTweener::TweenToZero(float startValue, float endValue) {
  float t = 0.0F;
  while (t < duration) {
    const float progress = duration > 0.0F ? std::min(t / duration, 1.0F) : 1.0F;
    // The cast drops the fraction: from 50 to 0 over 1 second, t = 0.25 gives 37.5 and shows 37.
    if (auto* label = targetText.Get()) label->text = std::to_string(static_cast<int>(startValue + (endValue - startValue) * progress));
    t += time().deltaTime;
    co_await engine::NextFrame();
  }
  tweenSequence.clear();
}

void CountTweener::StartTweener(float startValue, float endValue) {
  // Set before the start, so a sequence that ends at once can still clear it.
  tweenSequence = kCountSequence;
  StartSequence(TweenToZero(startValue, endValue), kCountSequence);
  // Refused while inactive, or over at once with no duration.
  if (!IsSequenceRunning(kCountSequence)) tweenSequence.clear();
}

void CountTweener::StopTween() {
  // An empty name means no count is running, so stopping twice is harmless.
  if (tweenSequence.empty()) return;
  StopSequence(tweenSequence);
  tweenSequence.clear();
}

void CountTweener::WriteState(nlohmann::ordered_json& state) const {
  state["duration"] = duration;
  state["tweenSequence"] = tweenSequence.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(tweenSequence);
}

}  // namespace game
