#pragma once
// Keeps the play field's width on every portrait screen: on a screen narrower than 9:16 the camera
// sees more height instead of less width, and rises so that the court stays at the bottom edge.
// Done as the camera wakes, before the stage moves its walls and roof to the screen's edges.
#include "engine/core/Component.hpp"

namespace game {

class CameraFit : public engine::Component {
 public:
  float halfWidth = 3.375F;  // the half width a 9:16 screen sees with the designed view

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
};

}  // namespace game
