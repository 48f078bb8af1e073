#pragma once
// The static wrapper the game calls to buzz the phone. Each world reaches the platform's vibrator once,
// at its first use there; on a desktop that is the game-controller form in sdk/vibration.
#include <cstdint>
#include <memory>
#include <span>

#include "engine/core/WorldValue.hpp"
#include "sdk/vibration/Vibrator.hpp"

namespace game {

class VibrationAndroid {
 public:
  VibrationAndroid() = delete;

  static void Vibrate(std::int64_t milliseconds);
  static void Vibrate(std::span<const std::int64_t> pattern, std::int32_t repeat);
  static void Cancel();
  // Answers without asking the device, as the phone's service does.
  [[nodiscard]] static bool HasVibrator() { return true; }
  [[nodiscard]] static bool isAndroid();

  // Reaches the platform's vibrator now rather than at the first buzz.
  static void Initialise();
  // Puts another vibrator in place in the current world (tests, other platforms); returns the one it
  // replaces.
  static std::unique_ptr<sdk::Vibrator> UseVibrator(std::unique_ptr<sdk::Vibrator> replacement);

 private:
  static sdk::Vibrator& vibrator();
  static engine::WorldValue<std::unique_ptr<sdk::Vibrator>> vibrator_;
};

}  // namespace game
