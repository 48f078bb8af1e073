/*
 * Keeps each component's enable state in line with its object's place in the hierarchy. Attaching
 * a component, switching the object or a component on or off, and reparenting all end in
 * RefreshActivation, which runs the due callbacks and then descends into the children. Once an
 * object is doomed, RefreshActivation leaves it and its subtree alone.
 */
#include "engine/core/GameObject.hpp"

#include "engine/core/World.hpp"

namespace engine {

GameObject::GameObject(World& world, ObjectHandle handle, std::string name)
    : world_(&world), handle_(handle), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetName(std::string name) {
  name_ = std::move(name);
  // Lookups by name or path are kept until the structure changes.
  world_->StructureChanged();
}

std::string GameObject::Path() const {
  std::string path = name_;
  for (const Transform* up = transform_.parent(); up != nullptr; up = up->parent()) {
    path = up->gameObject().name() + "/" + path;
  }
  return path;
}

// One inactive ancestor is enough to make the object inactive, whatever its own flag says.
bool GameObject::activeInHierarchy() const {
  for (const Transform* t = &transform_; t != nullptr; t = t->parent()) {
    if (!t->gameObject().active_) return false;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (active_ == active) return;
  active_ = active;
  RefreshActivation();
}

void GameObject::OnHierarchyChanged() {
  world_->MarkHierarchyDirty();
  RefreshActivation();
}

void* GameObject::CastComponent(Component& component, const std::type_info& target, void* (*cast)(Component&)) const {
  return world_->CastComponent(component, target, cast);
}

void GameObject::MarkDoomed() {
  pendingDestroy_ = true;
  for (auto& component : components_) component->ownerDoomed_ = true;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  // The owner must be set before registration and activation, because Awake may already use it. On
  // an active object Awake and OnEnable run before AddComponent returns.
  component->owner_ = this;
  component->ownerDoomed_ = pendingDestroy_;
  world_->RegisterComponent(*component);
  components_.push_back(std::move(component));
  RefreshActivation();
}

void GameObject::RefreshActivation() {
  if (pendingDestroy_) return;
  // Awake, OnEnable and OnDisable set and read world-scoped statics: they must find this world's.
  const World::Scope entered(*world_);
  const bool active = activeInHierarchy();
  // Index loop: Awake or OnEnable may add components to this object.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    Component& component = *components_[i];
    if (active && !component.awoken_) {
      // Set before the call, so a nested refresh, such as Awake adding a component, does not wake
      // this one twice.
      component.awoken_ = true;
      component.Awake();
    }
    const bool shouldBeEnabled = active && component.enabled_;
    if (shouldBeEnabled == component.enabledState_) continue;
    component.enabledState_ = shouldBeEnabled;
    if (shouldBeEnabled && !component.started_) world_->NoteEnabled();
    if (shouldBeEnabled) {
      // Subscribing first lets Bind tell OnEnable from Awake: a binding made while subscribed
      // lasts only until the next disable.
      component.SetSubscribed(true);
      component.OnEnable();
    } else {
      // Undone in reverse: OnDisable runs with its sequences stopped but its handlers still
      // subscribed.
      component.StopAllSequences();
      component.OnDisable();
      component.SetSubscribed(false);
    }
  }
  // Copied because callbacks may reparent children while the loop runs.
  const std::vector<Transform*> children = transform_.children();
  for (Transform* child : children) child->gameObject().RefreshActivation();
}

}  // namespace engine
