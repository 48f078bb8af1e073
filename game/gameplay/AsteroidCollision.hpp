#pragma once
// On the asteroid shower: a rock that hits the ball while the shower is in force ends the level, unless
// the ball is the one that shrugs asteroids off.
#include "engine/core/Component.hpp"
#include "engine/physics/ParticleCollisionListener.hpp"

namespace game {

class AsteroidCollision : public engine::Component, public engine::ParticleCollisionListener {
 public:
  static constexpr const char* kImmuneBallName = "Bowling Ball";

  void OnParticleCollision(engine::GameObject& other) override;

 private:
  [[nodiscard]] bool ShowerCanHurt() const;
};

}  // namespace game
