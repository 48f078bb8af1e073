#pragma once
// The phone's vibrator as the game sees it. The desktop form is ControllerVibrator; tests use their own.
#include <cstdint>
#include <span>

namespace sdk {

class Vibrator {
 public:
  Vibrator() = default;
  Vibrator(const Vibrator&) = delete;
  Vibrator& operator=(const Vibrator&) = delete;
  virtual ~Vibrator() = default;

  // Returns at once; the device buzzes for that long.
  virtual void Vibrate(std::int64_t milliseconds) = 0;
  // Alternating off and on durations in milliseconds; repeat is the index to loop from, or -1 for once.
  virtual void Vibrate(std::span<const std::int64_t> pattern, std::int32_t repeat) = 0;
  virtual void Cancel() = 0;
};

}  // namespace sdk
