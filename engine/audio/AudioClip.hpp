#pragma once
// A sound held in memory as 32-bit float samples (mono or interleaved stereo).
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip {
 public:
  AudioClip(std::string name, int sampleRate, int channels, std::vector<float> samples);

  // Reads a WAV file and converts it to float at sampleRate, keeping mono or stereo;
  // none, with the reason logged, when the file cannot be read.
  static std::shared_ptr<AudioClip> LoadWav(const std::filesystem::path& path, int sampleRate);

  [[nodiscard]] const std::string& name() const { return name_; }
  [[nodiscard]] int sampleRate() const { return sampleRate_; }
  [[nodiscard]] int channels() const { return channels_; }
  [[nodiscard]] const std::vector<float>& samples() const { return samples_; }
  [[nodiscard]] std::size_t frameCount() const { return samples_.size() / static_cast<std::size_t>(channels_); }
  [[nodiscard]] float duration() const;

 private:
  std::string name_;
  int sampleRate_;
  int channels_;
  std::vector<float> samples_;
};

}  // namespace engine
