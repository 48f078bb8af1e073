#pragma once
// A headless world with physics, stepped one fixed step at a time, and builders for the usual bodies.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/World.hpp"
#include "engine/physics/BoxCollider.hpp"
#include "engine/physics/Collider.hpp"
#include "engine/physics/Collision.hpp"
#include "engine/physics/PhysicsWorld.hpp"
#include "engine/physics/RigidBody.hpp"
#include "engine/physics/SphereCollider.hpp"

namespace engine::test {

// Writes down every contact and trigger callback its object receives.
class ContactRecorder final : public Component {
 public:
  struct Event {
    std::string kind;   // "enter", "exit", "triggerEnter", "triggerExit"
    std::string other;  // the other collider's object
    glm::vec3 impulse{0.0F};
    std::vector<ContactPoint> contacts;
  };

  std::vector<Event> events;

  [[nodiscard]] int Count(const std::string& kind) const {
    int count = 0;
    for (const Event& e : events) count += e.kind == kind ? 1 : 0;
    return count;
  }

  void OnCollisionEnter(const Collision& c) override { events.push_back({"enter", c.gameObject->name(), c.impulse, c.contacts}); }
  void OnCollisionExit(const Collision& c) override { events.push_back({"exit", c.gameObject->name(), c.impulse, c.contacts}); }
  void OnTriggerEnter(Collider& other) override { events.push_back({"triggerEnter", other.gameObject().name()}); }
  void OnTriggerExit(Collider& other) override { events.push_back({"triggerExit", other.gameObject().name()}); }
};

class PhysicsTest : public ::testing::Test {
 protected:
  World world;
  PhysicsWorld& physics = PhysicsWorld::For(world);

  void Step(int steps = 1) {
    for (int i = 0; i < steps; ++i) world.Frame(world.time().fixedDeltaTime);
  }

  GameObject& Ball(const std::string& name, const glm::vec3& position, float radius = 0.5F, RigidBodySettings settings = {}) {
    GameObject& object = world.CreateObject(name);
    object.transform().localPosition = position;
    object.AddComponent<SphereCollider>(radius);
    object.AddComponent<RigidBody>(settings);
    return object;
  }

  GameObject& Box(const std::string& name, const glm::vec3& position, const glm::vec3& size) {
    GameObject& object = world.CreateObject(name);
    object.transform().localPosition = position;
    object.AddComponent<BoxCollider>(size);
    return object;
  }

  // A wide static slab whose top face is at height y.
  GameObject& Floor(float y = 0.0F) { return Box("Floor", {0.0F, y - 0.5F, 0.0F}, {40.0F, 1.0F, 40.0F}); }

  static glm::vec3 Position(const GameObject& object) { return object.transform().WorldPosition(); }
  static RigidBody& Body(const GameObject& object) { return *object.GetComponent<RigidBody>(); }
};

}  // namespace engine::test
