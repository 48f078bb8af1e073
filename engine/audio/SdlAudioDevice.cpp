#include "detail/SdlAudioDevice.hpp"

#include <span>

#include <SDL.h>

#include "engine/core/Log.hpp"

namespace engine {

std::unique_ptr<SdlAudioDevice> SdlAudioDevice::Open(Mixer& mixer, int bufferFrames) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::Error("audio: SDL audio could not start: {}", SDL_GetError());
    return nullptr;
  }
  auto device = std::make_unique<SdlAudioDevice>(ConstructionKey{}, mixer);
  device->started_ = true;
  SDL_AudioSpec wanted{};
  wanted.freq = mixer.sampleRate();
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 2;
  wanted.samples = static_cast<Uint16>(bufferFrames);
  wanted.callback = &SdlAudioDevice::Callback;
  wanted.userdata = device.get();
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts to whatever the card wants, so the mixer always sees this format.
  device->device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device->device_ == 0) {
    log::Error("audio: no audio device could be opened: {}", SDL_GetError());
    // Stopping SDL's audio now would wait up to a tenth of a second for its device-watching thread to
    // notice; with no device there is nothing to release, so it is left to go with the process.
    device->started_ = false;
    return nullptr;
  }
  log::Info("audio: {} Hz stereo on {}", obtained.freq, SDL_GetCurrentAudioDriver());
  device->SetPaused(false);
  return device;
}

SdlAudioDevice::~SdlAudioDevice() {
  // Closing comes first because it ends the callbacks that use this object.
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::SetPaused(bool paused) {
  paused_ = paused;
  if (device_ != 0) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudioDevice::Callback(void* self, Uint8* stream, int length) {
  auto* device = static_cast<SdlAudioDevice*>(self);
  // The length is in bytes: 4096 bytes are 1024 floats, or 512 stereo frames.
  device->mixer_.Render(std::span<float>(reinterpret_cast<float*>(stream), static_cast<std::size_t>(length) / sizeof(float)));
}

}  // namespace engine
