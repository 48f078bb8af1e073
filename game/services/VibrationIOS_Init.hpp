#pragma once
// Prepares the vibration plug-in at start-up, so the first buzz does not wait for the device.
#include "engine/core/Component.hpp"

namespace game {

class VibrationIOS_Init : public engine::Component {
 protected:
  void Start() override;
};

}  // namespace game
