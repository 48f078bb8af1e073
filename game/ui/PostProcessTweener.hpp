#pragma once
// Fades the scene's colour grade and vignette in over the first four seconds: the volume's weight
// starts at 0 and rises by a quarter a second until it reaches 1.
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/render/PostProcessVolume.hpp"

namespace game {

class PostProcessTweener : public engine::Component {
 public:
  static constexpr float kWeightPerSecond = 0.25F;

  // The volume on this object when the scene leaves it empty.
  engine::Ref<engine::PostProcessVolume> volume;
  bool tweenStarted = false;
  float volumeWeight = 0.0F;

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void Update() override;
};

}  // namespace game
