#include "game/gameplay/ParticleCollisionSender.hpp"

#include <set>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/Transform.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/render/ParticleSystem.hpp"

namespace game {

void ParticleCollisionSender::FixedUpdate() {
  const auto* system = gameObject().GetComponent<engine::ParticleSystem>();
  if (system == nullptr || system->particleCount() == 0) return;
  engine::PhysicsWorld& physics = engine::PhysicsWorld::For(world());
  const bool local = system->settings().space == engine::SimulationSpace::Local;
  const glm::mat4 toWorld = transform().WorldMatrix();
  const float step = time().fixedDeltaTime;

  // Collected first and reported after, so a listener that ends the level or clears the shower
  // cannot change the particles being read.
  std::vector<engine::Collider*> hits;
  std::set<const engine::Collider*> seen;
  const auto note = [&](engine::Collider* collider) {
    if (collider != nullptr && seen.insert(collider).second) hits.push_back(collider);
  };
  for (const engine::Particle& particle : system->particles()) {
    glm::vec3 position = local ? glm::vec3(toWorld * glm::vec4(particle.position, 1.0F)) : particle.position;
    glm::vec3 velocity = local ? glm::vec3(toWorld * glm::vec4(particle.velocity, 0.0F)) : particle.velocity;
    if (playPlaneZ) {
      position.z = *playPlaneZ;
      velocity.z = 0.0F;
    }
    const float radius = particle.size * radiusScale;
    for (engine::Collider* touching : physics.OverlapSphere(position, radius, collidesWith, engine::QueryTriggers::Ignore)) note(touching);
    const float speed = glm::length(velocity);
    if (speed <= 0.0F) continue;
    if (const auto hit = physics.SphereCast(position, radius, velocity / speed, speed * step, collidesWith, engine::QueryTriggers::Ignore)) {
      note(hit->collider);
    }
  }
  // Objects die only at the end of the frame, so every collider found is still there.
  for (engine::Collider* collider : hits) physics.ReportParticleCollision(gameObject(), *collider);
}

}  // namespace game
