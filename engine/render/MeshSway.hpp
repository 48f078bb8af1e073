#pragma once
// Bends a hanging mesh (a net, a rope, a flag) drawn by the MeshRenderer on the same object. Vertices
// below the object's origin lag behind its motion like the end of a damped pendulum, more the lower
// they hang; Kick() gives the hem a push and a stretch (something dropping through), and a light idle
// breeze keeps it moving at rest. The renderer's mesh is replaced by this component's own copy.
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/Component.hpp"
#include "engine/render/Mesh.hpp"

namespace engine {

class MeshSway final : public Component {
 public:
  float hangLength = 1.0F;     // depth below the origin at which a vertex follows the hem fully
  float stiffness = 60.0F;     // pull back to rest, per second squared
  float damping = 5.0F;        // per second
  float lag = 0.6F;            // share of the object's change of speed the hem fails to follow, 0..1
  float maxThrow = 3.0F;       // the most one frame's change of speed throws the hem, world units a second
  float maxSwing = 0.35F;      // world units at the hem
  float idleAmplitude = 0.02F; // world units at the hem
  float idleFrequency = 0.8F;  // cycles a second

  // A push on the hem (world units a second, sideways and up/down) and a downward stretch (world units a second).
  void Kick(const glm::vec3& velocity, float stretchSpeed = 0.0F);

  // The hem's current displacement from rest, world units; the stretch is along -y.
  [[nodiscard]] glm::vec3 swing() const { return swing_; }
  [[nodiscard]] float stretch() const { return stretch_; }

 protected:
  void Start() override;
  void LateUpdate() override;

 private:
  void Simulate(float dt, const glm::vec3& speedChange);
  void Deform();
  void WorkOutDepths(float length);

  std::shared_ptr<Mesh> mesh_;
  std::vector<glm::vec3> rest_;
  // Each vertex's share of the hem's motion (0 at the origin, 1 at hangLength and below), and of the
  // stretch; worked out again only when hangLength changes.
  std::vector<float> depths_;
  float depthsFor_ = -1.0F;
  glm::vec3 swing_{0.0F};
  glm::vec3 swingVelocity_{0.0F};
  float stretch_ = 0.0F;
  float stretchVelocity_ = 0.0F;
  glm::vec3 lastPosition_{0.0F};
  glm::vec3 lastVelocity_{0.0F};
  bool tracking_ = false;
};

}  // namespace engine
