#pragma once
// Mix-in for components that want to hear about particle hits. ParticleCollision (or any code that
// finds what particles touch) calls PhysicsWorld::ReportParticleCollision; listeners on the particle
// system's object then hear about the object hit, and listeners on the object hit (and on its body's
// object) hear about the particle system's object.
namespace engine {

class GameObject;

class ParticleCollisionListener {
 public:
  virtual ~ParticleCollisionListener() = default;
  virtual void OnParticleCollision(GameObject& other) = 0;

 protected:
  ParticleCollisionListener() = default;
  ParticleCollisionListener(const ParticleCollisionListener&) = default;
  ParticleCollisionListener& operator=(const ParticleCollisionListener&) = default;
};

}  // namespace engine
