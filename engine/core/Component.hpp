#pragma once
// Behaviour attached to a GameObject. The world drives its lifecycle:
// Awake -> OnEnable -> Start (once, before the first FixedUpdate/Update) -> FixedUpdate / Update / LateUpdate
// -> contact callbacks -> OnDisable -> OnDestroy. See docs/architecture.md for the full order.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Broadcast.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/core/WorldBroadcast.hpp"
#include "engine/core/WorldInstance.hpp"

namespace engine {

class GameObject;
class Transform;
class World;
struct Time;
struct Collision;
class Collider;

class Component {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component();

  [[nodiscard]] GameObject& gameObject() const { return *owner_; }
  [[nodiscard]] Transform& transform() const;
  [[nodiscard]] World& world() const;
  [[nodiscard]] const Time& time() const;
  [[nodiscard]] std::uint64_t id() const { return id_; }

  [[nodiscard]] bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  [[nodiscard]] bool isActiveAndEnabled() const;

  // The class name without namespaces; the console's state snapshot groups values under it.
  [[nodiscard]] virtual std::string TypeName() const;
  // Adds this component's fields to the state snapshot; components with nothing to show write nothing.
  virtual void WriteState(nlohmann::ordered_json& /*state*/) const {}

  // Contact callbacks, raised by the physics system.
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}

  // Runs the sequence at once up to its first wait; a named sequence first stops its namesake.
  void StartSequence(Sequence sequence, std::string name = {});
  void StopSequence(const std::string& name);
  void StopAllSequences();
  [[nodiscard]] bool IsSequenceRunning(const std::string& name) const;
  [[nodiscard]] std::size_t RunningSequenceCount() const;

  // Keeps the handler subscribed exactly while this component is enabled and active. Bound in Awake,
  // it comes back with every enable; bound in OnEnable (already subscribed), it lasts until the next
  // disable, so re-enabling never subscribes the same handler twice.
  template <class... Args, class F>
  void Bind(Broadcast<Args...>& broadcast, F&& handler) {
    Binding binding;
    binding.untilDisable = subscribed_;
    // The list may belong to another object that is destroyed first (a button); then there is nothing to undo.
    const std::weak_ptr<const void> alive = broadcast.Lifetime();
    binding.subscribe = [&broadcast, alive, h = std::function<void(Args...)>(std::forward<F>(handler))] {
      return alive.expired() ? SubscriptionToken{0} : broadcast.Subscribe(h);
    };
    binding.unsubscribe = [&broadcast, alive](SubscriptionToken token) {
      if (!alive.expired()) broadcast.Unsubscribe(token);
    };
    bindings_.push_back(std::move(binding));
    if (subscribed_) bindings_.back().token = bindings_.back().subscribe();
  }
  // A world-scoped broadcast binds to the list of this component's own world.
  template <class... Args, class F>
  void Bind(WorldBroadcast<Args...>& broadcast, F&& handler) {
    Bind(broadcast.In(world()), std::forward<F>(handler));
  }

 protected:
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  // A component that does not override one of these is dropped from the world's list for it.
  virtual void FixedUpdate();
  virtual void Update();
  virtual void LateUpdate();
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class World;
  friend class GameObject;

  struct Binding {
    std::function<SubscriptionToken()> subscribe;
    std::function<void(SubscriptionToken)> unsubscribe;
    SubscriptionToken token = 0;
    bool untilDisable = false;
  };
  struct RunningSequence {
    std::string name;
    Sequence sequence;
    bool running = false;
    bool stopped = false;
  };

  void SetSubscribed(bool subscribed);
  void ResumeSequences(const Time& time);

  GameObject* owner_ = nullptr;
  std::uint64_t id_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledState_ = false;  // OnEnable was the last of OnEnable/OnDisable to run
  bool ownerDoomed_ = false;   // the object's destruction is queued
  bool subscribed_ = false;
  // Set once the base FixedUpdate / Update / LateUpdate ran: this component has no such work.
  struct Idle {
    bool fixedUpdate = false;
    bool update = false;
    bool lateUpdate = false;
  } idle_;
  void BecomeIdle(bool& kind);
  std::vector<Binding> bindings_;
  std::vector<std::unique_ptr<RunningSequence>> sequences_;
};

}  // namespace engine
