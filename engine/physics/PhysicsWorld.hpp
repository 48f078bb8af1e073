#pragma once
// The world's rigid-body simulation (Bullet). Each fixed step it brings Bullet in line with the
// transforms (kinematic bodies, static colliders, objects moved by code), runs exactly one Bullet step
// of the fixed time, writes dynamic bodies back to their transforms, then raises contact events on the
// components of both objects: OnCollisionEnter/Exit between solid colliders (at least one on a dynamic
// body) and OnTriggerEnter/Exit between a trigger and a body. Events are raised after the step, exits
// before enters, in a fixed order, so a handler may destroy objects or switch bodies freely. A collider
// that is disabled or destroyed leaves its contacts without an exit event.
// The same inputs give the same motion and events on every run.
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/System.hpp"
#include "engine/physics/LayerMask.hpp"

namespace engine {

class Collider;
class ConfigurableJoint;
class GameObject;
class RigidBody;
class World;

namespace detail {
class PhysicsEngine;
}

struct RaycastHit {
  Collider* collider = nullptr;
  RigidBody* rigidBody = nullptr;  // the collider's body; null for a static collider
  glm::vec3 point{0.0F};
  glm::vec3 normal{0.0F};
  float distance = 0.0F;
  [[nodiscard]] GameObject& gameObject() const;
};

enum class QueryTriggers { Collide, Ignore };

class PhysicsWorld final : public System {
 public:
  static constexpr float kMaxQueryDistance = 1.0e5F;

  explicit PhysicsWorld(World& world);
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;
  ~PhysicsWorld() override;

  // The world's physics, added on first use.
  static PhysicsWorld& For(World& world);

  void SetGravity(const glm::vec3& gravity);
  [[nodiscard]] glm::vec3 gravity() const;

  // Whether colliders on layers a and b touch; every pair does by default.
  void SetLayersCollide(int a, int b, bool collide);
  [[nodiscard]] bool LayersCollide(int a, int b) const;

  // Queries see bodies where the last step left them; call SyncTransforms first to see objects
  // moved by code since. Distances are clamped to kMaxQueryDistance; a ray or sphere that starts
  // inside a collider does not hit that collider.
  [[nodiscard]] std::optional<RaycastHit> Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                  LayerMask layers = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
  // Every hit along the ray, nearest first.
  [[nodiscard]] std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                                   LayerMask layers = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
  // A sphere moved along a ray; the nearest collider it would touch.
  [[nodiscard]] std::optional<RaycastHit> SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, float maxDistance,
                                                     LayerMask layers = kAllLayers, QueryTriggers triggers = QueryTriggers::Collide);
  // Colliders overlapping a sphere, each once.
  [[nodiscard]] std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, LayerMask layers = kAllLayers,
                                                     QueryTriggers triggers = QueryTriggers::Collide);
  // Tells ParticleCollisionListener components on both sides that a particle of the system hit the collider.
  void ReportParticleCollision(GameObject& particleSystemObject, Collider& hit);

  // Pushes transforms into the simulation: kinematic bodies, static colliders, objects moved by code.
  void SyncTransforms();
  // Takes every body, collider and joint out of the simulation and puts them back in an order that
  // depends only on the objects' paths, with no contact or pair remembered: what follows depends on
  // the bodies' poses and motions alone, not on how the simulation came to hold them (for replays).
  // The joints keep their frames; the pairs touching stay touching, with no new enter event.
  void RestartSimulation();

  void OnFixedStep(float dt) override;
  void OnObjectDestroyed(GameObject& object) override;

 private:
  friend class Collider;
  friend class RigidBody;
  friend class ConfigurableJoint;

  void AddCollider(Collider& collider);
  void RemoveCollider(Collider& collider);
  void AddBody(RigidBody& body);
  void RemoveBody(RigidBody& body);
  void BodySettingsChanged(RigidBody& body, bool typeChanged);
  void AddJoint(ConfigurableJoint& joint);
  void RemoveJoint(ConfigurableJoint& joint);
  void JointChanged(ConfigurableJoint& joint);

  std::unique_ptr<detail::PhysicsEngine> engine_;
};

}  // namespace engine
