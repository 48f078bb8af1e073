#pragma once
// Generation-checked references to objects and components: they read as empty once the target dies.
#include <cstdint>
#include <limits>

#include "engine/core/Contract.hpp"

namespace engine {

class World;
class GameObject;

struct ObjectHandle {
  std::uint32_t index = std::numeric_limits<std::uint32_t>::max();
  std::uint32_t generation = 0;

  [[nodiscard]] bool IsNull() const { return index == std::numeric_limits<std::uint32_t>::max(); }
  friend bool operator==(const ObjectHandle&, const ObjectHandle&) = default;
};

// True while the component with this id lives in the world (defined with World, which Ref cannot see).
[[nodiscard]] bool IsComponentAlive(const World& world, std::uint64_t componentId);

// A component reference that resolves to nullptr once its object is destroyed
// or the component itself was removed.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(World* world, ObjectHandle owner, T* component, std::uint64_t componentId)
      : world_(world), owner_(owner), component_(component), componentId_(componentId) {}

  [[nodiscard]] T* Get() const {
    if (world_ == nullptr || !IsComponentAlive(*world_, componentId_)) return nullptr;
    return component_;
  }
  [[nodiscard]] explicit operator bool() const { return Get() != nullptr; }
  // Reaching through a Ref whose component is gone is a fault of the caller: test it (or use Get) first.
  T* operator->() const { return Live(); }
  T& operator*() const { return *Live(); }
  [[nodiscard]] ObjectHandle owner() const { return owner_; }
  void Reset() { *this = Ref{}; }

 private:
  [[nodiscard]] T* Live() const {
    T* component = Get();
    SWISH_EXPECT(component != nullptr, "a Ref is used after its component was destroyed or removed");
    return component;
  }

  World* world_ = nullptr;
  ObjectHandle owner_;
  T* component_ = nullptr;
  std::uint64_t componentId_ = 0;
};

}  // namespace engine
