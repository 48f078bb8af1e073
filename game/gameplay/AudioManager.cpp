/*
 * Turns the sound setting's broadcast into one mixer parameter in decibels: 0 for on, -80 for off.
 * A mixer assigned before Awake is kept; otherwise the audio system's own is borrowed.
 */
#include "game/gameplay/AudioManager.hpp"

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/gameplay/SettingsManager.hpp"

namespace game {

void AudioManager::Awake() {
  // Bound before the early return, so the setting is heard even when the mixer was already
  // assigned.
  Bind(SettingsManager::AudioSettingChangedBroadcast, [this](bool isEnabled) { OnAudioSettingChanged(isEnabled); });
  if (audioMixer != nullptr) return;
  if (auto* audio = world().FindSystem<engine::AudioSystem>()) audioMixer = &audio->mixer();
}

void AudioManager::OnAudioSettingChanged(bool isEnabled) {
  if (audioMixer == nullptr) {
    engine::log::Error("AudioManager on {}: no audio mixer, the sound setting is not applied", gameObject().name());
    return;
  }
  audioMixer->SetFloat(engine::AudioSystem::kSfxVolume, isEnabled ? kOnDecibels : kOffDecibels);
}

void AudioManager::WriteState(nlohmann::ordered_json& state) const {
  if (audioMixer == nullptr) return;
  if (const auto decibels = audioMixer->GetFloat(engine::AudioSystem::kSfxVolume)) state["SFXVolume"] = *decibels;
}

}  // namespace game
