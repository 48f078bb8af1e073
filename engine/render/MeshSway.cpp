/*
 * Bends a hanging mesh by moving its vertices on the CPU with a damped spring. Start takes a
 * private copy of the mesh and its rest positions; each LateUpdate turns the object's change of
 * velocity into a push on the spring, steps it, then rebuilds the vertices from the rest pose, so
 * offsets never pile up. Kick adds to the same spring velocities, which the next update carries
 * on.
 */
#include "engine/render/MeshSway.hpp"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/render/MeshRenderer.hpp"

namespace engine {
namespace {

// Fixed small steps keep the spring stable whatever the frame time.
constexpr float kStep = 1.0F / 120.0F;
// Past 0.1 s of frame time the count stops at 12 and the steps grow longer than kStep instead.
constexpr int kMaxSteps = 12;

}  // namespace

void MeshSway::Start() {
  auto* renderer = gameObject().GetComponent<MeshRenderer>();
  if (renderer == nullptr || !renderer->mesh) {
    log::Warn("MeshSway on {}: no mesh renderer with a mesh to bend", gameObject().name());
    return;
  }
  // The renderer's mesh is const and may be shared, so only this copy is bent.
  mesh_ = std::make_shared<Mesh>(*renderer->mesh);
  renderer->mesh = mesh_;
  rest_.clear();
  rest_.reserve(mesh_->vertices().size());
  for (const Vertex& vertex : mesh_->vertices()) rest_.push_back(vertex.position);
  // Deform never passes a negative length, so this forces the depths to be rebuilt for the new
  // rest pose.
  depthsFor_ = -1.0F;
}

void MeshSway::Kick(const glm::vec3& velocity, float stretchSpeed) {
  swingVelocity_ += velocity;
  stretchVelocity_ += stretchSpeed;
}

void MeshSway::LateUpdate() {
  if (!mesh_) return;
  const float dt = time().deltaTime;
  if (dt <= 0.0F) return;
  const glm::vec3 position = transform().WorldPosition();
  // The first update has no earlier position, so it counts as standing still.
  const glm::vec3 velocity = tracking_ ? (position - lastPosition_) / dt : glm::vec3(0.0F);
  const glm::vec3 speedChange = tracking_ ? velocity - lastVelocity_ : glm::vec3(0.0F);
  lastPosition_ = position;
  lastVelocity_ = velocity;
  tracking_ = true;
  Simulate(dt, speedChange);
  Deform();
}

void MeshSway::Simulate(float dt, const glm::vec3& speedChange) {
  // The hem is left behind as its anchor speeds up; a jump (a moved object) throws it only so far.
  glm::vec3 thrown = -speedChange * lag;
  const float thrownSpeed = glm::length(thrown);
  if (thrownSpeed > maxThrow) thrown *= maxThrow / thrownSpeed;
  swingVelocity_ += thrown;
  // A dt of 0.02 s gives ceil(2.4) = 3 steps of about 0.0067 s.
  const int steps = std::min(kMaxSteps, std::max(1, static_cast<int>(std::ceil(dt / kStep))));
  const float h = dt / static_cast<float>(steps);
  for (int i = 0; i < steps; ++i) {
    // Velocity goes first and the position uses the new value, which keeps the oscillation from
    // gaining energy as plain Euler steps would.
    swingVelocity_ += (-stiffness * swing_ - damping * swingVelocity_) * h;
    swing_ += swingVelocity_ * h;
    stretchVelocity_ += (-stiffness * stretch_ - damping * stretchVelocity_) * h;
    stretch_ += stretchVelocity_ * h;
  }
  const float length = glm::length(swing_);
  if (length > maxSwing) {
    swing_ *= maxSwing / length;
    swingVelocity_ *= 0.5F;
  }
  stretch_ = std::clamp(stretch_, -maxSwing * 0.5F, maxSwing);
}

void MeshSway::Deform() {
  const auto t = static_cast<float>(time().time);
  const float phase = glm::two_pi<float>() * idleFrequency * t;
  const glm::vec3 idle{std::sin(phase) * idleAmplitude, 0.0F, std::sin(phase * 0.7F + 1.3F) * idleAmplitude * 0.6F};
  // The displacement is in the world; the vertices are in the object's own axes and scale.
  const glm::quat toLocal = glm::inverse(transform().WorldRotation());
  // The floor avoids dividing by zero on a flattened axis.
  const glm::vec3 scale = glm::max(glm::abs(transform().WorldScale()), glm::vec3(1e-3F));
  const glm::vec3 hem = toLocal * (swing_ + idle) / scale;
  const glm::vec3 down = toLocal * glm::vec3(0.0F, -stretch_, 0.0F) / scale;
  WorkOutDepths(std::max(hangLength, 1e-3F));
  mesh_->EditVertices([&](std::vector<Vertex>& vertices) {
    for (std::size_t i = 0; i < vertices.size(); ++i) {
      const float depth = depths_[i];
      // Sideways bend grows with the square of depth, stretch linearly: halfway down, a vertex
      // gets a quarter of hem and half of down.
      vertices[i].position = rest_[i] + hem * (depth * depth) + down * depth;
    }
  });
}

void MeshSway::WorkOutDepths(float length) {
  if (length == depthsFor_) return;
  depthsFor_ = length;
  depths_.resize(rest_.size());
  // Vertices at or above the local origin get 0 and stay put; with length 2, y = -0.5 gives 0.25.
  for (std::size_t i = 0; i < rest_.size(); ++i) depths_[i] = std::clamp(-rest_[i].y / length, 0.0F, 1.0F);
}

}  // namespace engine
