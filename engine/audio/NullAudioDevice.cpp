/*
 * Turns elapsed time into mixer frames and renders them in blocks into a reused scratch buffer.
 */
#include "engine/audio/NullAudioDevice.hpp"

#include <algorithm>

namespace engine {
namespace {
constexpr long long kBlockFrames = 1024;
}

void NullAudioDevice::Advance(float realSeconds) {
  if (paused_ || realSeconds <= 0.0F) return;
  owedFrames_ += static_cast<double>(realSeconds) * mixer_.sampleRate();
  auto frames = static_cast<long long>(owedFrames_);
  // The fraction carries over: 484.8 owed frames render 484 and leave 0.8 for the next call.
  owedFrames_ -= static_cast<double>(frames);
  scratch_.resize(static_cast<std::size_t>(kBlockFrames * 2));
  while (frames > 0) {
    const long long block = std::min(frames, kBlockFrames);
    mixer_.Render(std::span<float>(scratch_.data(), static_cast<std::size_t>(block * 2)));
    frames -= block;
    framesRendered_ += block;
  }
}

}  // namespace engine
