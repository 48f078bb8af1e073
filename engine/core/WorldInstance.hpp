#pragma once
// A component's `instance` pointer that lives in the world rather than in the process:
//   static engine::WorldInstance<GameManager> instance;        // in the class
//   engine::WorldInstance<GameManager> GameManager::instance;  // in its source file
// It reads and writes like the plain pointer it replaces (`instance = this`, `instance->Field`,
// `instance == nullptr`), always in the current world (World::Current). A destroyed world takes its
// pointer with it, so nothing dangles and two worlds never share one.
#include "engine/core/WorldValue.hpp"

namespace engine {

template <class T>
class WorldInstance {
 public:
  constexpr WorldInstance() = default;
  WorldInstance(const WorldInstance&) = delete;
  WorldInstance& operator=(const WorldInstance&) = delete;

  WorldInstance& operator=(T* value) {
    pointer_ = value;
    return *this;
  }

  [[nodiscard]] T* Get() const { return pointer_; }
  // One given world's pointer, whichever world is current.
  [[nodiscard]] T* In(World& world) const {
    T* const* value = pointer_.FindIn(world);
    return value == nullptr ? nullptr : *value;
  }

  // Implicit on purpose: it reads as the pointer it stands for.
  operator T*() const { return Get(); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }

 private:
  WorldValue<T*> pointer_;
};

}  // namespace engine
