#pragma once
// The world's audio: the mixer (groups "Master" and "SFX", the latter exposing "SFXVolume" in dB),
// the output device (SDL or null), and the library of clips synthesised or loaded from WAV.
// The synthesised clips are rendered on worker threads from the start, so the first frame does not wait
// for them; asking for one that is not ready yet waits for it alone. Pauses while the window is out of focus.
#include <filesystem>
#include <future>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.hpp"
#include "engine/audio/AudioDevice.hpp"
#include "engine/audio/Mixer.hpp"
#include "engine/core/System.hpp"

namespace engine {

class World;

enum class AudioOutput { Device, Null };

class AudioSystem final : public System {
 public:
  static constexpr const char* kSfxGroup = "SFX";
  static constexpr const char* kSfxVolume = "SFXVolume";

  // A device that fails to open falls back to the null device, with a warning.
  AudioSystem(World& world, AudioOutput output, int sampleRate = 48000);
  ~AudioSystem() override;
  // The world's audio system, made with this output on first use.
  static AudioSystem& For(World& world, AudioOutput output);

  void OnAudio() override;

  [[nodiscard]] Mixer& mixer() { return mixer_; }
  [[nodiscard]] AudioDevice& device() { return *device_; }

  // The synthesised sounds ("tap", "bounce", "rimHit", "coin", "cheerSting", "buttonClick") and any added since.
  [[nodiscard]] std::shared_ptr<const AudioClip> Clip(const std::string& name) const;
  void AddClip(std::shared_ptr<const AudioClip> clip);
  // Loads a WAV under its file name without the extension; false (logged) when it cannot be read.
  bool LoadWav(const std::filesystem::path& path);

  // Window focus: audio stops while the window is in the background and carries on when it returns.
  void OnFocusChanged(bool focused);

 private:
  World& world_;
  Mixer mixer_;
  std::unique_ptr<AudioDevice> device_;
  std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips_;
  // Clips still being synthesised, by name; a clip added under the same name replaces its entry.
  std::map<std::string, std::shared_future<std::shared_ptr<const AudioClip>>, std::less<>> rendering_;
};

}  // namespace engine
