#pragma once
// The play field's tuned sizes and places, shared by both scenes' play fields, the HUD, the bot, the
// tests and the benchmarks.

namespace game {

struct PlayfieldTuning {
  static constexpr float kCameraSize = 6.0F;  // half the view's height in world units
  static constexpr float kCameraZ = 10.0F;
  static constexpr float kGroundTop = -5.5F;
  static constexpr float kBallRadius = 0.4F;
  static constexpr float kBallStartY = -4.0F;
  static constexpr float kRingRadius = 0.8F;  // centre line of the rim's tube
  static constexpr float kRimTube = 0.07F;
  static constexpr int kRimPieces = 16;
  static constexpr float kRayDistance = 1.3F;
  static constexpr int kHoopRayLayer = 8;
};

}  // namespace game
