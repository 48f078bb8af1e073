#pragma once
// What a contact callback is told about the other side. Pointers are valid for the duration of the
// callback only; keep a Ref or an ObjectHandle to hold on to anything.
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

class Collider;
class GameObject;
class RigidBody;

struct ContactPoint {
  glm::vec3 point{0.0F};   // world, midway between the two surfaces
  glm::vec3 normal{0.0F};  // from the other collider towards this one
  float separation = 0.0F; // negative while the surfaces overlap
  float impulse = 0.0F;    // normal impulse the solver applied at this point in the step
};

struct Collision {
  GameObject* gameObject = nullptr;  // the other collider's object
  Collider* collider = nullptr;      // the other collider
  RigidBody* rigidBody = nullptr;    // the other collider's body; null for a static collider
  Collider* thisCollider = nullptr;  // the collider of the receiving side that touched
  glm::vec3 impulse{0.0F};           // total normal impulse the contact applied to the receiving side in the step
  std::vector<ContactPoint> contacts;  // empty on exit
};

}  // namespace engine
