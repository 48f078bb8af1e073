#pragma once
// Where the mixer's output goes: a sound card through SDL, or nowhere (the null device).
namespace engine {

class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  [[nodiscard]] virtual bool realtime() const = 0;  // pulls samples on its own thread
  virtual void SetPaused(bool paused) = 0;
  [[nodiscard]] virtual bool paused() const = 0;
  // Called once a frame with the real frame time; the null device renders that much audio.
  virtual void Advance(float realSeconds) = 0;
};

}  // namespace engine
