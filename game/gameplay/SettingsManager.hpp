#pragma once
// The game's three settings (sound, vibration, launch direction): each toggle relabels at once, is
// saved at once, and sound and vibration are announced to the components that apply them. The very
// first start writes a first set of values (sound on, direction normal, vibration on).
// It lives with the gameplay components because those are its listeners; the settings page that
// shows the toggles comes with the menus.
#include "engine/core/WorldBroadcast.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/ui/Label.hpp"

namespace game {

class SettingsManager : public engine::Component {
 public:
  static engine::WorldBroadcast<bool> AudioSettingChangedBroadcast;
  static engine::WorldBroadcast<bool> VibrationSettingChangedBroadcast;

  // Scene values until the first frame; the saved ones after it.
  bool isAudioOn = false;
  bool isVibrationOn = false;
  bool isInputNormal = false;

  // The toggles' labels; any may be unset while the settings page does not exist.
  engine::Ref<engine::Label> audioLabel;
  engine::Ref<engine::Label> vibrationLabel;
  engine::Ref<engine::Label> inputLabel;

  void ToggleAudio();
  void ToggleVibration();
  void ToggleInput();

  [[nodiscard]] const char* AudioLabelText() const { return isAudioOn ? "AUDIO: ON" : "AUDIO: OFF"; }
  [[nodiscard]] const char* VibrationLabelText() const { return isVibrationOn ? "VIBRATION: ON" : "VIBRATION: OFF"; }
  [[nodiscard]] const char* InputLabelText() const { return isInputNormal ? "INPUT: NORMAL" : "INPUT: INVERTED"; }

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Start() override;

 private:
  void RestoreSavedSettings();
  void ShowLabels();
};

}  // namespace game
