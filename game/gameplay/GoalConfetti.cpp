/*
 * Replays the confetti from settings saved at the first play, writing either the full or the
 * gentle form into each system just before it starts.
 */
#include "game/gameplay/GoalConfetti.hpp"

#include "game/save/SaveManager.hpp"

namespace game {

engine::ParticleSettings GoalConfetti::Gentle(const engine::ParticleSettings& full) {
  engine::ParticleSettings gentle = full;
  // Rounded up, so 5 pieces become 3 and a single piece is not lost.
  for (engine::ParticleBurst& burst : gentle.bursts) burst.count = (burst.count + 1) / 2;
  gentle.startSpeed = {full.startSpeed.min * 0.5F, full.startSpeed.max * 0.5F};
  gentle.gravity = full.gravity * 0.5F;
  gentle.angularVelocity = {0.0F, 0.0F};
  return gentle;
}

void GoalConfetti::Play(const std::vector<engine::Ref<engine::ParticleSystem>>& bursts, std::int32_t extraPieces) {
  // Saved before any gentle form is written back, or later plays would halve settings already
  // halved. An unset burst still takes a place, which keeps the indices matched.
  if (full_.size() != bursts.size()) {
    full_.clear();
    for (const auto& burst : bursts) full_.push_back(burst ? burst->settings() : engine::ParticleSettings{});
  }
  const bool gentle = SaveManager::IsMotionReduced();
  for (std::size_t i = 0; i < bursts.size(); ++i) {
    engine::ParticleSystem* particles = bursts[i].Get();
    if (particles == nullptr) continue;
    particles->settings() = gentle ? Gentle(full_[i]) : full_[i];
    particles->Play();
    if (!gentle && extraPieces > 0) particles->Emit(extraPieces);
  }
}

}  // namespace game
