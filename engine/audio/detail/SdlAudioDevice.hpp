#pragma once
// The sound card through SDL2: a callback on SDL's audio thread pulls stereo float from the mixer.
// Private to engine/audio (AudioSystem picks it): outside the include roots.
#include <memory>

#include <SDL_audio.h>

#include "engine/audio/AudioDevice.hpp"
#include "engine/audio/Mixer.hpp"

namespace engine {

class SdlAudioDevice final : public AudioDevice {
 public:
  // None, with the reason logged, when no device opens (SDL_AUDIODRIVER=dummy opens one without a sound card).
  static std::unique_ptr<SdlAudioDevice> Open(Mixer& mixer, int bufferFrames = 512);

  struct ConstructionKey {};
  SdlAudioDevice(ConstructionKey /*key*/, Mixer& mixer) : mixer_(mixer) {}
  SdlAudioDevice(const SdlAudioDevice&) = delete;
  SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;
  ~SdlAudioDevice() override;

  [[nodiscard]] bool realtime() const override { return true; }
  void SetPaused(bool paused) override;
  [[nodiscard]] bool paused() const override { return paused_; }
  void Advance(float /*realSeconds*/) override {}

 private:
  static void Callback(void* self, Uint8* stream, int length);

  Mixer& mixer_;
  SDL_AudioDeviceID device_ = 0;
  bool started_ = false;
  bool paused_ = true;
};

}  // namespace engine
