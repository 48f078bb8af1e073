#pragma once
// Makes the particles of the ParticleSystem on the same object solid for the physics world: every
// physics step each live particle, a sphere of its size, is swept along its motion for the step, and
// every collider it touches is reported to the ParticleCollisionListener components on both sides.
#include <optional>

#include "engine/core/Component.hpp"
#include "engine/physics/LayerMask.hpp"

namespace game {

class ParticleCollisionSender : public engine::Component {
 public:
  engine::LayerMask collidesWith = engine::kAllLayers;
  // Share of a particle's drawn size that is solid.
  float radiusScale = 0.5F;
  // When set, each particle is tested where it would be in this plane z = const: under a camera that
  // looks along z, a particle touches exactly what it is seen to overlap, whatever its depth.
  std::optional<float> playPlaneZ;

 protected:
  void FixedUpdate() override;
};

}  // namespace game
