/*
 * Keeps a local copy of the vibration setting, so a collision with an object tagged "Ball" needs
 * only that flag before it calls the Android vibration. The copy comes from the save and then
 * follows the settings broadcast.
 */
#include "game/gameplay/VibrationTrigger.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/physics/Collision.hpp"
#include "game/gameplay/SettingsManager.hpp"
#include "game/save/SaveManager.hpp"
#include "game/services/VibrationAndroid.hpp"

namespace game {

void VibrationTrigger::Awake() {
  Bind(SettingsManager::VibrationSettingChangedBroadcast, [this](bool isEnabled) { SetVibration(isEnabled); });
}

void VibrationTrigger::OnEnable() { ReadSavedSetting(); }

// Reads again for a save manager that was not there yet when the object was enabled.
void VibrationTrigger::Start() { ReadSavedSetting(); }

void VibrationTrigger::ReadSavedSetting() {
  // Without a save manager the flag keeps its value, false at first.
  if (SaveManager::instance != nullptr) isVibrateOn = SaveManager::instance->playerData.isVibrationOn;
}

void VibrationTrigger::SetVibration(bool isVibrationEnabled) { isVibrateOn = isVibrationEnabled; }

void VibrationTrigger::OnCollisionEnter(const engine::Collision& collision) {
  if (collision.gameObject == nullptr || collision.gameObject->tag != "Ball") return;
  if (isVibrateOn) Vibrate(vibrationPower);
}

void VibrationTrigger::Vibrate(std::int64_t duration) const { VibrationAndroid::Vibrate(duration); }

void VibrationTrigger::WriteState(nlohmann::ordered_json& state) const {
  state["isVibrateOn"] = isVibrateOn;
  state["vibrationPower"] = vibrationPower;
}

}  // namespace game
