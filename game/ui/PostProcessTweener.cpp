/*
 * Raises a post-process volume's weight from 0 to 1 at a steady rate. Awake finds the volume and
 * zeroes it, and Update then adds each frame's share until the weight is full.
 */
#include "game/ui/PostProcessTweener.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"

namespace game {

void PostProcessTweener::Awake() {
  if (!volume) {
    if (auto* own = gameObject().GetComponent<engine::PostProcessVolume>()) volume = world().MakeRef(*own);
  }
  if (!volume) {
    engine::log::Error("PostProcessTweener on '{}': no post-process volume to fade in", gameObject().name());
    return;
  }
  volume->SetWeight(0.0F);
}

void PostProcessTweener::Update() {
  if (volumeWeight >= 1.0F) return;
  tweenStarted = true;
  // The cap stops an overshoot: 0.999 plus a frame of 0.016 seconds would give 1.003.
  volumeWeight = std::min(volumeWeight + time().deltaTime * kWeightPerSecond, 1.0F);
  if (auto* target = volume.Get()) target->SetWeight(volumeWeight);
}

void PostProcessTweener::WriteState(nlohmann::ordered_json& state) const {
  state["tweenStarted"] = tweenStarted;
  state["volumeWeight"] = volumeWeight;
}

}  // namespace game
