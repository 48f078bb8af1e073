#include "game/gameplay/AsteroidCollision.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "game/core/GameManager.hpp"
#include "game/gameplay/BallManager.hpp"

namespace game {

void AsteroidCollision::OnParticleCollision(engine::GameObject& other) {
  if (other.tag != "Ball" || !ShowerCanHurt()) return;
  if (BallManager::instance != nullptr && BallManager::instance->activeBallName == kImmuneBallName) return;
  GameManager* gm = GameManager::instance;
  if (gm == nullptr || gm->isGameOver) return;
  gm->LevelEnded();
}

// Rocks go on flying for seconds after the shower is lifted (or after the level that started it
// ended); only a shower in force hurts.
bool AsteroidCollision::ShowerCanHurt() const {
  const auto* shower = gameObject().GetComponent<engine::ParticleSystem>();
  return shower != nullptr && shower->isEmitting();
}

}  // namespace game
