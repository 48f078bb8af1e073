#pragma once
// Buzzes the phone briefly when the ball hits the object it sits on, while vibration is allowed.
#include <cstdint>

#include "engine/core/Component.hpp"

namespace game {

class VibrationTrigger : public engine::Component {
 public:
  bool isVibrateOn = false;
  std::int64_t vibrationPower = 30;  // milliseconds

  // The settings' vibration toggle.
  void SetVibration(bool isVibrationEnabled);
  void Vibrate(std::int64_t duration) const;

  void OnCollisionEnter(const engine::Collision& collision) override;
  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;

 private:
  void ReadSavedSetting();
};

}  // namespace game
