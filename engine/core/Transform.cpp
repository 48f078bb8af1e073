/*
 * Computes world poses from local ones by walking up the parent chain on each call. Nothing is
 * cached, so a changed local value shows at once in the whole subtree, at a cost that grows with
 * depth. SetParent changes both ends of the link, tells the owner, and then rewrites the local
 * pose if the world pose is to stay.
 */
#include "engine/core/Transform.hpp"

#include <algorithm>
#include <string>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/core/GameObject.hpp"

namespace engine {

void Transform::SetParent(Transform* newParent, bool keepWorld) {
  if (newParent == parent_ || newParent == this) return;
  for (const Transform* up = newParent; up != nullptr; up = up->parent_) {
    if (up == this) return;  // would make a cycle
  }
  // Read before relinking, because both getters go through parent_. Scale is not carried over:
  // localScale stays as it is.
  const glm::vec3 position = WorldPosition();
  const glm::quat rotation = WorldRotation();
  if (parent_ != nullptr) std::erase(parent_->children_, this);
  parent_ = newParent;
  if (parent_ != nullptr) parent_->children_.push_back(this);
  owner_->OnHierarchyChanged();
  if (keepWorld) {
    SetWorldPosition(position);
    SetWorldRotation(rotation);
  }
}

// Applied to a point, this scales first, then rotates, then translates.
glm::mat4 Transform::LocalMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0F), localPosition);
  m *= glm::mat4_cast(localRotation);
  return glm::scale(m, localScale);
}

// The parent's matrix stands on the left, so it acts last: under an unrotated parent at x = 10
// with scale 2, a local x of 1 lands at 12.
glm::mat4 Transform::WorldMatrix() const {
  return parent_ != nullptr ? parent_->WorldMatrix() * LocalMatrix() : LocalMatrix();
}

glm::vec3 Transform::WorldPosition() const {
  return parent_ != nullptr ? glm::vec3(parent_->WorldMatrix() * glm::vec4(localPosition, 1.0F)) : localPosition;
}

glm::quat Transform::WorldRotation() const {
  return parent_ != nullptr ? parent_->WorldRotation() * localRotation : localRotation;
}

glm::vec3 Transform::WorldScale() const {
  return parent_ != nullptr ? parent_->WorldScale() * localScale : localScale;
}

void Transform::SetWorldPosition(const glm::vec3& position) {
  if (parent_ == nullptr) {
    localPosition = position;
    return;
  }
  // Takes the world point back into the parent's space, which needs an invertible parent matrix,
  // so no zero scale further up.
  localPosition = glm::vec3(glm::inverse(parent_->WorldMatrix()) * glm::vec4(position, 1.0F));
}

void Transform::SetWorldRotation(const glm::quat& rotation) {
  localRotation = parent_ != nullptr ? glm::inverse(parent_->WorldRotation()) * rotation : rotation;
}

// Looks at direct children only, in child order; the first match wins and no match gives null.
Transform* Transform::Find(const std::string& childName) const {
  for (Transform* child : children_) {
    if (child->gameObject().name() == childName) return child;
  }
  return nullptr;
}

}  // namespace engine
