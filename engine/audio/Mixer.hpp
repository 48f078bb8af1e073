#pragma once
// Mixes any number of overlapping voices into interleaved stereo float. Every voice plays through a
// group; a group's volume is in decibels and may be exposed under a parameter name ("SFXVolume").
// Thread-safe: the audio device's thread calls Render while the game thread starts and stops voices.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.hpp"

namespace engine {

using VoiceId = std::uint64_t;

struct VoiceParams {
  float volume = 1.0F;  // linear; held within 0..1
  float pitch = 1.0F;   // playback rate
  float pan = 0.0F;     // -1 left .. +1 right
  bool loop = false;
  std::string group = "Master";
};

// -80 dB and below is silence, as audio mixers usually treat it.
[[nodiscard]] float DecibelsToGain(float decibels);

class Mixer {
 public:
  static constexpr float kSilenceDecibels = -80.0F;

  explicit Mixer(int sampleRate = 48000, int maxVoices = 64);

  [[nodiscard]] int sampleRate() const { return sampleRate_; }

  // A group under Master (or under parent); exposedParameter names its volume for SetFloat.
  bool AddGroup(const std::string& name, const std::string& exposedParameter = {}, const std::string& parent = "Master");
  [[nodiscard]] bool HasGroup(const std::string& name) const;
  // Sets an exposed parameter in decibels; false (logged) for an unknown name.
  bool SetFloat(const std::string& parameter, float decibels);
  [[nodiscard]] std::optional<float> GetFloat(const std::string& parameter) const;

  // Starts a voice; with every voice busy the oldest one gives way. Returns 0 for an empty clip.
  VoiceId Play(std::shared_ptr<const AudioClip> clip, const VoiceParams& params = {});
  void Stop(VoiceId voice);
  void StopAll();
  void SetVolume(VoiceId voice, float volume);
  [[nodiscard]] bool IsPlaying(VoiceId voice) const;
  [[nodiscard]] int activeVoiceCount() const;

  // Fills frames of interleaved stereo; called by the device's thread (or directly when there is no device).
  void Render(std::span<float> interleavedStereo);
  // Lets go of the clips of finished voices; on the game thread, so clips are never freed on the audio thread.
  void ReleaseFinished();

 private:
  struct Group {
    std::string name;
    std::string parameter;
    int parent = -1;
    float decibels = 0.0F;
  };
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<const AudioClip> clip;
    double position = 0.0;  // in clip frames
    double step = 1.0;      // clip frames per output frame
    float volume = 1.0F;
    float pan = 0.0F;
    int group = 0;
    bool loop = false;
    bool active = false;
    float currentGain = 0.0F;  // smoothed towards the target so volume changes do not click
  };

  [[nodiscard]] int FindGroup(const std::string& name) const;
  [[nodiscard]] float GroupGain(int group) const;
  [[nodiscard]] Voice* FindVoice(VoiceId id);
  [[nodiscard]] const Voice* FindVoice(VoiceId id) const;
  void MixVoice(Voice& voice, std::span<float> out);

  int sampleRate_;
  mutable std::mutex mutex_;
  std::vector<Group> groups_;
  std::vector<Voice> voices_;
  VoiceId nextId_ = 1;
};

}  // namespace engine
