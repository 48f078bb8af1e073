#pragma once
// A headless world with physics, stepped one fixed step at a time, and builders for the usual bodies.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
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

// Writes down every contact and trigger callback its object receives, and fails the test at the
// first call that breaks the callback contract: an exit without an enter, a second enter of a pair
// already touching, an exit after an enter within one step, or a step's exits or enters out of the
// order of their pairs' collider ids. A collider disabled or destroyed drops its contacts without
// an exit; the recorder sees that at its next fixed step.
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

  void OnCollisionEnter(const Collision& c) override {
    Check(true, false, *c.collider, c.thisCollider);
    events.push_back({"enter", c.gameObject->name(), c.impulse, c.contacts});
  }
  void OnCollisionExit(const Collision& c) override {
    Check(false, false, *c.collider, c.thisCollider);
    events.push_back({"exit", c.gameObject->name(), c.impulse, c.contacts});
  }
  void OnTriggerEnter(Collider& other) override {
    Check(true, true, other, nullptr);
    events.push_back({"triggerEnter", other.gameObject().name()});
  }
  void OnTriggerExit(Collider& other) override {
    Check(false, true, other, nullptr);
    events.push_back({"triggerExit", other.gameObject().name()});
  }

 protected:
  // Runs before the physics of the same step raises its callbacks.
  void FixedUpdate() override {
    ++step_;
    stepHadEnter_ = false;
    lastExitPair_.reset();
    lastEnterPair_.reset();
    std::erase_if(touching_, [](const Touch& touch) {
      const auto gone = [](const std::optional<Ref<Collider>>& collider) { return collider.has_value() && (!*collider || !(*collider)->isActiveAndEnabled()); };
      return gone(touch.own) || gone(touch.other);
    });
  }

 private:
  using PairIds = std::pair<std::uint64_t, std::uint64_t>;
  struct Touch {
    bool trigger = false;
    std::uint64_t ownId = 0;  // 0 for a trigger: its callback does not say which of ours touched
    std::uint64_t otherId = 0;
    std::optional<Ref<Collider>> own;
    std::optional<Ref<Collider>> other;
  };

  void Check(bool enter, bool trigger, Collider& other, Collider* own) {
    const std::uint64_t ownId = own != nullptr ? own->id() : 0;
    const std::string what = std::string(trigger ? "trigger " : "") + (enter ? "enter" : "exit") + " from '" + other.gameObject().name() + "'";
    const auto same = [&](const Touch& touch) { return touch.trigger == trigger && touch.ownId == ownId && touch.otherId == other.id(); };
    const auto found = std::find_if(touching_.begin(), touching_.end(), same);
    if (enter && found != touching_.end()) Fail(what + " while that pair already touches");
    if (!enter && found == touching_.end()) Fail(what + " without an enter");
    if (!enter && stepHadEnter_) Fail(what + " after an enter of the same step: exits come first");
    stepHadEnter_ = stepHadEnter_ || enter;
    if (own != nullptr) {
      const PairIds pair = std::minmax(ownId, other.id());
      std::optional<PairIds>& last = enter ? lastEnterPair_ : lastExitPair_;
      if (last && pair < *last) Fail(what + " after a pair of higher collider ids in the same step");
      last = pair;
    }
    if (!enter) {
      if (found != touching_.end()) touching_.erase(found);
      return;
    }
    Touch touch{trigger, ownId, other.id(), std::nullopt, world().MakeRef(other)};
    if (own != nullptr) touch.own = world().MakeRef(*own);
    touching_.push_back(std::move(touch));
  }

  void Fail(const std::string& problem) const {
    ADD_FAILURE() << "ContactRecorder on '" << gameObject().name() << "', step " << step_ << ": " << problem;
  }

  std::vector<Touch> touching_;
  std::uint64_t step_ = 0;
  bool stepHadEnter_ = false;
  std::optional<PairIds> lastExitPair_;
  std::optional<PairIds> lastEnterPair_;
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
