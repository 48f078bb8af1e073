#pragma once
// Plays clips from its object through a mixer group: one voice of its own (Play, Stop) plus any
// number of overlapping one-shots. Changes to volume and mute reach its own voice while it plays;
// a one-shot keeps the volume it started with. Everything it plays stops when it is disabled or destroyed.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/core/Component.hpp"

namespace engine {

class AudioSystem;

class AudioSource final : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;
  float volume = 1.0F;  // 0..1
  float pitch = 1.0F;
  float pan = 0.0F;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;
  std::string outputGroup = "SFX";

  // Restarts this source's own voice with clip.
  void Play();
  // Plays clip once at volume x volumeScale, overlapping whatever already plays.
  void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0F);
  void Stop();
  [[nodiscard]] bool isPlaying() const;

 protected:
  void Start() override;
  void LateUpdate() override;
  void OnDisable() override { Stop(); }

 private:
  [[nodiscard]] Mixer* FindMixer() const;
  VoiceId StartOneShot(std::shared_ptr<const AudioClip> sound, float gain);

  [[nodiscard]] float OwnGain() const { return mute ? 0.0F : volume; }

  VoiceId voice_ = 0;
  float appliedGain_ = 0.0F;
  std::vector<VoiceId> oneShots_;
};

}  // namespace engine
