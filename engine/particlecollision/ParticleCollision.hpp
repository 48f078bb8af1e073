#pragma once
// Lets the particles of the ParticleSystem on the same object hit colliders. Every physics step each
// live particle is a sphere (half its size, times radiusScale) swept along the way it moved in the
// step; a collider on `layers` that a particle touches, and that no particle of this system touched in
// the step before, is reported through PhysicsWorld::ReportParticleCollision, so
// ParticleCollisionListener components on both sides hear it once per touch.
#include <cstdint>
#include <set>

#include "engine/core/Component.hpp"
#include "engine/physics/LayerMask.hpp"
#include "engine/physics/PhysicsWorld.hpp"

namespace engine {

class ParticleCollision final : public Component {
 public:
  LayerMask layers = kAllLayers;
  QueryTriggers triggers = QueryTriggers::Ignore;
  float radiusScale = 1.0F;

 protected:
  void FixedUpdate() override;
  void OnDisable() override { touched_.clear(); }

 private:
  std::set<std::uint64_t> touched_;  // colliders touched in the last step, by component id
};

}  // namespace engine
