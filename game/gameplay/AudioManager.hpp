#pragma once
// The master switch of the sound effects: the settings' sound toggle sets the mixer's "SFXVolume".
#include "engine/audio/Mixer.hpp"
#include "engine/core/Component.hpp"

namespace game {

class AudioManager : public engine::Component {
 public:
  static constexpr float kOnDecibels = 0.0F;
  static constexpr float kOffDecibels = -80.0F;

  // The game's mixer, owned by the world's audio system; taken at creation when the scene left it unset.
  engine::Mixer* audioMixer = nullptr;

  void OnAudioSettingChanged(bool isEnabled);

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
};

}  // namespace game
