#pragma once
// No sound card: renders and discards the mixer's output at the pace of the frames,
// so voices start, play and end on the same schedule as with a real device.
#include <vector>

#include "engine/audio/AudioDevice.hpp"
#include "engine/audio/Mixer.hpp"

namespace engine {

class NullAudioDevice final : public AudioDevice {
 public:
  explicit NullAudioDevice(Mixer& mixer) : mixer_(mixer) {}

  [[nodiscard]] bool realtime() const override { return false; }
  void SetPaused(bool paused) override { paused_ = paused; }
  [[nodiscard]] bool paused() const override { return paused_; }
  void Advance(float realSeconds) override;
  [[nodiscard]] long long framesRendered() const { return framesRendered_; }

 private:
  Mixer& mixer_;
  std::vector<float> scratch_;
  double owedFrames_ = 0.0;
  long long framesRendered_ = 0;
  bool paused_ = false;
};

}  // namespace engine
