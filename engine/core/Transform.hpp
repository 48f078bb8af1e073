/*
 * Holds a local pose and the links of the object tree. Both link directions are plain pointers
 * that own nothing, so a parent's child list and the child's parent pointer must change together.
 * The local fields are public because world values are worked out on demand and need no refresh
 * after a write.
 */
#pragma once
// Position, rotation and scale relative to a parent; every object has exactly one.
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine {

class GameObject;

class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(&owner) {}

  [[nodiscard]] GameObject& gameObject() const { return *owner_; }

  glm::vec3 localPosition{0.0F};
  // The constructor takes w first, so this is the identity rotation.
  glm::quat localRotation{1.0F, 0.0F, 0.0F, 0.0F};
  glm::vec3 localScale{1.0F};

  [[nodiscard]] Transform* parent() const { return parent_; }
  [[nodiscard]] const std::vector<Transform*>& children() const { return children_; }
  // Keeps the world pose when keepWorld is set.
  void SetParent(Transform* newParent, bool keepWorld = true);

  [[nodiscard]] glm::mat4 LocalMatrix() const;
  [[nodiscard]] glm::mat4 WorldMatrix() const;
  [[nodiscard]] glm::vec3 WorldPosition() const;
  [[nodiscard]] glm::quat WorldRotation() const;
  [[nodiscard]] glm::vec3 WorldScale() const;
  void SetWorldPosition(const glm::vec3& position);
  void SetWorldRotation(const glm::quat& rotation);
  [[nodiscard]] Transform* Find(const std::string& childName) const;

 private:
  // World edits parent_ and children_ directly when it detaches a subtree it destroys.
  friend class World;
  GameObject* owner_;
  Transform* parent_ = nullptr;
  // The order here is the order in which World visits siblings.
  std::vector<Transform*> children_;
};

}  // namespace engine
