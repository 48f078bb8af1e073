/*
 * Holds a sound as interleaved float samples and loads one from a WAV file. Loading lets SDL
 * decode the file, runs the bytes through an SDL audio stream to reach the wanted rate and at most
 * two channels, then hands the trimmed samples to the constructor, which enforces the clip's own
 * limits.
 */
#include "engine/audio/AudioClip.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include <SDL.h>

#include "engine/core/Log.hpp"

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples)
    : name_(std::move(name)), sampleRate_(std::max(sampleRate, 1)), channels_(std::clamp(channels, 1, 2)),
      samples_(std::move(samples)) {
  // Drops an incomplete last frame: 7 stereo samples become 6. The clamped member is used, so the
  // divisor is never 0.
  samples_.resize(samples_.size() - samples_.size() % static_cast<std::size_t>(channels_));
}

float AudioClip::duration() const { return static_cast<float>(frameCount()) / static_cast<float>(sampleRate_); }

// Returns null after logging when reading or converting fails; the owners below free SDL's buffer
// and stream on each way out.
std::shared_ptr<AudioClip> AudioClip::LoadWav(const std::filesystem::path& path, int sampleRate) {
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (SDL_LoadWAV(path.string().c_str(), &spec, &buffer, &length) == nullptr) {
    log::Error("audio: {} could not be read: {}", path.string(), SDL_GetError());
    return nullptr;
  }
  const std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> owned(buffer, &SDL_FreeWAV);
  const int channels = spec.channels >= 2 ? 2 : 1;
  SDL_AudioStream* stream = SDL_NewAudioStream(spec.format, spec.channels, spec.freq, AUDIO_F32SYS,
                                               static_cast<Uint8>(channels), sampleRate);
  if (stream == nullptr) {
    log::Error("audio: {} has a format that cannot be converted: {}", path.string(), SDL_GetError());
    return nullptr;
  }
  const std::unique_ptr<SDL_AudioStream, decltype(&SDL_FreeAudioStream)> converter(stream, &SDL_FreeAudioStream);
  // The resampler holds back a little of the end; silence pushes it through, and the result is cut to length.
  const std::size_t inputFrames = length / (SDL_AUDIO_BITSIZE(spec.format) / 8U * spec.channels);
  // A twentieth of a second of silence in the source format, 2205 frames at 44100 Hz. The silence
  // byte comes from the spec because unsigned formats do not rest at 0.
  const std::vector<Uint8> padding(static_cast<std::size_t>(spec.freq / 20) * (SDL_AUDIO_BITSIZE(spec.format) / 8U) * spec.channels,
                                   spec.silence);
  if (SDL_AudioStreamPut(stream, owned.get(), static_cast<int>(length)) != 0 ||
      SDL_AudioStreamPut(stream, padding.data(), static_cast<int>(padding.size())) != 0 || SDL_AudioStreamFlush(stream) != 0) {
    log::Error("audio: {} could not be converted: {}", path.string(), SDL_GetError());
    return nullptr;
  }
  std::vector<float> samples(static_cast<std::size_t>(SDL_AudioStreamAvailable(stream)) / sizeof(float));
  const int got = SDL_AudioStreamGet(stream, samples.data(), static_cast<int>(samples.size() * sizeof(float)));
  if (got < 0) {
    log::Error("audio: {} could not be converted: {}", path.string(), SDL_GetError());
    return nullptr;
  }
  // Rounds to the nearest frame: 22050 frames at 44100 Hz become 24000 at 48000 Hz. The smaller
  // count wins below, so a short conversion is not padded.
  const auto expectedFrames = static_cast<std::size_t>(static_cast<double>(inputFrames) * sampleRate / spec.freq + 0.5);
  samples.resize(std::min(static_cast<std::size_t>(got) / sizeof(float), expectedFrames * static_cast<std::size_t>(channels)));
  return std::make_shared<AudioClip>(path.stem().string(), sampleRate, channels, std::move(samples));
}

}  // namespace engine
