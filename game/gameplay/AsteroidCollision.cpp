#include "game/gameplay/AsteroidCollision.hpp"

#include "engine/core/GameObject.hpp"
#include "game/core/GameManager.hpp"
#include "game/gameplay/BallManager.hpp"

namespace game {

void AsteroidCollision::OnParticleCollision(engine::GameObject& other) {
  if (BallManager::instance != nullptr && BallManager::instance->activeBallName == kImmuneBallName) return;
  GameManager* gm = GameManager::instance;
  if (gm == nullptr || gm->isGameOver || other.tag != "Ball") return;
  gm->LevelEnded();
}

}  // namespace game
