/*
 * Keeps a collider registered with the world's PhysicsWorld while it is enabled, and works out its
 * body and bounds from the transform on each call.
 */
#include "engine/physics/Collider.hpp"

#include <glm/common.hpp>
#include <glm/mat3x3.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/RigidBody.hpp"

namespace engine {

void Collider::OnEnable() { PhysicsWorld::For(world()).AddCollider(*this); }

void Collider::OnDisable() { PhysicsWorld::For(world()).RemoveCollider(*this); }

RigidBody* Collider::attachedRigidBody() const {
  // Starts at the collider's own object and climbs, passing over inactive bodies.
  for (const Transform* t = &transform(); t != nullptr; t = t->parent()) {
    if (RigidBody* body = t->gameObject().GetComponent<RigidBody>(); body != nullptr && body->isActiveAndEnabled()) return body;
  }
  return nullptr;
}

ColliderBounds Collider::bounds() const {
  const Transform& t = transform();
  const ColliderShape shape = Shape(t.WorldScale());
  const glm::mat3 rotation = glm::mat3_cast(t.WorldRotation());
  glm::mat3 absolute(0.0F);
  // Absolute rotation terms give the enclosing box: half extents (1, 1, 1) turned 45 degrees about
  // Z become about (1.41, 1.41, 1).
  for (int c = 0; c < 3; ++c) absolute[c] = glm::abs(rotation[c]);
  ColliderBounds box;
  box.center = glm::vec3(t.WorldMatrix() * glm::vec4(center, 1.0F));
  switch (shape.kind) {
    case ColliderShape::Kind::Sphere:
      box.extents = glm::vec3(shape.size.x);
      break;
    case ColliderShape::Kind::Box:
      box.extents = absolute * shape.size;
      break;
    case ColliderShape::Kind::Capsule: {
      const float radius = shape.size.x;
      // Radius 0.5 and height 2 leave a half segment of 0.5, so an upright capsule along Y has
      // extents (0.5, 1, 0.5).
      const float halfSegment = glm::max(shape.size.y * 0.5F - radius, 0.0F);
      box.extents = absolute[shape.axis] * halfSegment + glm::vec3(radius);
      break;
    }
  }
  return box;
}

}  // namespace engine
