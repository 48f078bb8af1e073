#pragma once
// Fits the play field to the screen at the first frame: the side walls at the screen's left and right
// edges and the roof above its top; the ground can be lowered away before the two-player scene loads.
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"

namespace game {

class StageController : public engine::Component {
 public:
  static constexpr float kLoweredGroundY = -15.0F;
  static constexpr float kRoofAboveScreen = 5.0F;

  float screenWidth = 0.0F;
  float screenHeight = 0.0F;
  engine::ObjectHandle wall_LT;
  engine::ObjectHandle wall_RT;
  engine::ObjectHandle roof;
  engine::ObjectHandle ground;

  void DisableGround(float tweenDuration);

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Start() override;
};

}  // namespace game
