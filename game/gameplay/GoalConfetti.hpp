#pragma once
// The goal's confetti bursts, full or gentle: with reduced motion half as many pieces, flying half as
// fast and falling slower, none spinning (a spinning square flashes as it turns), and no extra
// pieces for a streak. The scene's settings are kept, so the full burst comes back when the setting
// goes off.
#include <cstdint>
#include <vector>

#include "engine/core/Handle.hpp"
#include "engine/render/ParticleSystem.hpp"

namespace game {

class GoalConfetti {
 public:
  [[nodiscard]] static engine::ParticleSettings Gentle(const engine::ParticleSettings& full);

  // Plays every burst, with extra pieces each when the motion is full.
  void Play(const std::vector<engine::Ref<engine::ParticleSystem>>& bursts, std::int32_t extraPieces);

 private:
  std::vector<engine::ParticleSettings> full_;  // the scene's own, one per burst, taken at the first play
};

}  // namespace game
