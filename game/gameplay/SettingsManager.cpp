#include "game/gameplay/SettingsManager.hpp"

#include "engine/core/Log.hpp"
#include "game/save/SaveManager.hpp"

namespace game {

engine::WorldBroadcast<bool> SettingsManager::AudioSettingChangedBroadcast;
engine::WorldBroadcast<bool> SettingsManager::VibrationSettingChangedBroadcast;

namespace {

void SetLabel(const engine::Ref<engine::Label>& label, const char* text) {
  if (label) label->text = text;
}

void Save(const char* key, bool value) {
  if (SaveManager::instance == nullptr) {
    engine::log::Error("SettingsManager: no save manager, \"{}\" is not saved", key);
    return;
  }
  SaveManager::instance->SaveNewGameData(key, value);
}

}  // namespace

void SettingsManager::Start() {
  if (SaveManager::instance != nullptr && SaveManager::instance->playerData.hasCustomSettings) {
    RestoreSavedSettings();
    return;
  }
  ToggleAudio();
  ToggleInput();
  ToggleVibration();
  Save("HasCustomSettings", true);
}

void SettingsManager::RestoreSavedSettings() {
  const PlayerData& saved = SaveManager::instance->playerData;
  isAudioOn = saved.isAudioOn;
  isVibrationOn = saved.isVibrationOn;
  isInputNormal = saved.isInputNormal;
  ShowLabels();
  AudioSettingChangedBroadcast.Raise(isAudioOn);
}

void SettingsManager::ShowLabels() {
  SetLabel(audioLabel, AudioLabelText());
  SetLabel(vibrationLabel, VibrationLabelText());
  SetLabel(inputLabel, InputLabelText());
}

void SettingsManager::ToggleAudio() {
  isAudioOn = !isAudioOn;
  AudioSettingChangedBroadcast.Raise(isAudioOn);
  SetLabel(audioLabel, AudioLabelText());
  Save("IsAudioOn", isAudioOn);
}

void SettingsManager::ToggleVibration() {
  isVibrationOn = !isVibrationOn;
  VibrationSettingChangedBroadcast.Raise(isVibrationOn);
  SetLabel(vibrationLabel, VibrationLabelText());
  Save("IsVibrationOn", isVibrationOn);
}

void SettingsManager::ToggleInput() {
  isInputNormal = !isInputNormal;
  SetLabel(inputLabel, InputLabelText());
  Save("IsInputNormal", isInputNormal);
}

void SettingsManager::WriteState(nlohmann::ordered_json& state) const {
  state["isAudioOn"] = isAudioOn;
  state["isVibrationOn"] = isVibrationOn;
  state["isInputNormal"] = isInputNormal;
  state["labels"] = {AudioLabelText(), VibrationLabelText(), InputLabelText()};
}

}  // namespace game
