#pragma once
// A named, tagged thing in the world with a transform and components. Owned by the World;
// hold an ObjectHandle (or Ref<T> for a component) to refer to one that may die.
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Transform.hpp"

namespace engine {

class World;

class GameObject {
 public:
  GameObject(World& world, ObjectHandle handle, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  [[nodiscard]] const std::string& name() const { return name_; }
  void SetName(std::string name);
  [[nodiscard]] std::string Path() const;  // "Root/Child/Leaf"

  std::string tag = "Untagged";
  int layer = 0;

  [[nodiscard]] bool activeSelf() const { return active_; }
  [[nodiscard]] bool activeInHierarchy() const;
  void SetActive(bool active);

  [[nodiscard]] Transform& transform() { return transform_; }
  [[nodiscard]] const Transform& transform() const { return transform_; }
  [[nodiscard]] World& world() const { return *world_; }
  [[nodiscard]] ObjectHandle handle() const { return handle_; }
  [[nodiscard]] bool IsBeingDestroyed() const { return pendingDestroy_; }
  [[nodiscard]] bool survivesSceneLoad() const { return survivesLoad_; }

  template <class T, class... A>
  T& AddComponent(A&&... args) {
    auto component = std::make_unique<T>(std::forward<A>(args)...);
    T& ref = *component;
    Attach(std::move(component));
    return ref;
  }

  // For a final type, a match is the exact type: one pointer compare instead of a dynamic_cast, whose
  // miss walks the class tree comparing type names. For another type the world remembers, per pair of
  // classes, what the cast gave.
  template <class T>
  [[nodiscard]] T* GetComponent() const {
    for (const auto& component : components_) {
      if constexpr (std::is_base_of_v<Component, T>) {
        if (&typeid(*component) == &typeid(T)) return static_cast<T*>(component.get());
      }
      if constexpr (!std::is_final_v<T>) {
        if (void* match = CastComponent(*component, typeid(T), [](Component& c) -> void* {
              return const_cast<void*>(static_cast<const void*>(dynamic_cast<T*>(&c)));
            })) {
          return static_cast<T*>(match);
        }
      }
    }
    return nullptr;
  }

  // Depth first, this object included; inactive objects only when asked.
  template <class T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* own = GetComponent<T>()) return own;
    for (const Transform* child : transform_.children()) {
      if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
    }
    return nullptr;
  }

  [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Called by Transform when the parent changes.
  void OnHierarchyChanged();

 private:
  friend class World;
  friend class Component;
  void Attach(std::unique_ptr<Component> component);
  [[nodiscard]] void* CastComponent(Component& component, const std::type_info& target, void* (*cast)(Component&)) const;
  // Destruction is queued: later passes of this frame skip this object's components.
  void MarkDoomed();
  // Brings every component's enable state in line with activeInHierarchy, children included.
  void RefreshActivation();

  World* world_;
  ObjectHandle handle_;
  std::string name_;
  bool active_ = true;
  bool pendingDestroy_ = false;
  bool survivesLoad_ = false;
  std::uint64_t createdAt_ = 0;  // the world's structure version when this object was made
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
