/*
 * Finds the colliders that particles touch in each fixed step and reports the new contacts.
 * FixedUpdate gathers the touched ids, compares them with touched_ from the step before, and
 * reports the difference in id order. A collider is reported again only after a step without
 * contact.
 */
#include "engine/particlecollision/ParticleCollision.hpp"

#include <algorithm>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/render/ParticleSystem.hpp"

namespace engine {

void ParticleCollision::FixedUpdate() {
  const ParticleSystem* system = gameObject().GetComponent<ParticleSystem>();
  if (system == nullptr) {
    log::Error("ParticleCollision on '{}' has no ParticleSystem beside it", gameObject().Path());
    // Disabling the component keeps the error from being logged at every step.
    SetEnabled(false);
    return;
  }
  PhysicsWorld& physics = PhysicsWorld::For(world());
  const bool local = system->settings().space == SimulationSpace::Local;
  const glm::mat4 toWorld = transform().WorldMatrix();
  const float dt = time().fixedDeltaTime;
  // Gathered first, by id, so the reports come in a fixed order and a listener may change the scene.
  std::set<std::uint64_t> touching;
  std::vector<Collider*> fresh;
  auto touch = [&](Collider& collider) {
    // The id is recorded even when the contact is old, because this set becomes the next step's
    // touched_.
    if (!touching.insert(collider.id()).second || touched_.contains(collider.id())) return;
    fresh.push_back(&collider);
  };
  for (const Particle& particle : system->particles()) {
    const float radius = particle.size * 0.5F * radiusScale;
    if (radius <= 0.0F) continue;
    const glm::vec3 position = local ? glm::vec3(toWorld * glm::vec4(particle.position, 1.0F)) : particle.position;
    // The w of 0 leaves out the translation, since a velocity is a direction.
    const glm::vec3 velocity = local ? glm::vec3(toWorld * glm::vec4(particle.velocity, 0.0F)) : particle.velocity;
    for (Collider* collider : physics.OverlapSphere(position, radius, layers, triggers)) touch(*collider);
    // A fast particle could skip over a thin collider between two checks.
    const float travel = glm::length(velocity) * dt;
    // At radius 0.1 and a 0.02 s step, only speeds above 5 need the sweep.
    if (travel <= radius) continue;
    if (const auto hit = physics.SphereCast(position - velocity * dt, radius, velocity, travel, layers, triggers)) touch(*hit->collider);
  }
  // Stored before any report: a listener may disable this component, and storing later would undo
  // the clearing in OnDisable.
  touched_ = std::move(touching);
  std::sort(fresh.begin(), fresh.end(), [](const Collider* a, const Collider* b) { return a->id() < b->id(); });
  const ObjectHandle self = gameObject().handle();
  for (Collider* collider : fresh) {
    // Resolved anew for each report, since the previous listener may have destroyed this object.
    GameObject* owner = world().Resolve(self);
    if (owner == nullptr || !isActiveAndEnabled()) return;
    if (!collider->isActiveAndEnabled()) continue;
    physics.ReportParticleCollision(*owner, *collider);
  }
}

}  // namespace engine
