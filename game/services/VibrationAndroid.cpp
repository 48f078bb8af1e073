/*
 * Forwards the static vibration calls to one vibrator per world, created on first use.
 */
#include "game/services/VibrationAndroid.hpp"

#include "sdk/vibration/ControllerVibrator.hpp"

namespace game {

engine::WorldValue<std::unique_ptr<sdk::Vibrator>> VibrationAndroid::vibrator_;

sdk::Vibrator& VibrationAndroid::vibrator() {
  std::unique_ptr<sdk::Vibrator>& current = vibrator_.Get();
  // A vibrator placed earlier by UseVibrator is kept; if that call put in null, the next use
  // builds the controller form again.
  if (!current) current = std::make_unique<sdk::ControllerVibrator>();
  return *current;
}

// Called only for its side effect of creating the vibrator.
void VibrationAndroid::Initialise() { vibrator(); }

void VibrationAndroid::Vibrate(std::int64_t milliseconds) { vibrator().Vibrate(milliseconds); }

void VibrationAndroid::Vibrate(std::span<const std::int64_t> pattern, std::int32_t repeat) { vibrator().Vibrate(pattern, repeat); }

void VibrationAndroid::Cancel() { vibrator().Cancel(); }

bool VibrationAndroid::isAndroid() {
#ifdef __ANDROID__
  return true;
#else
  return false;
#endif
}

std::unique_ptr<sdk::Vibrator> VibrationAndroid::UseVibrator(std::unique_ptr<sdk::Vibrator> replacement) {
  // After the swap the parameter holds the former vibrator, which is null if none had been created
  // yet.
  std::swap(vibrator_.Get(), replacement);
  return replacement;
}

}  // namespace game
