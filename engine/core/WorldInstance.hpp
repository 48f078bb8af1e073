#pragma once
// A component's `instance` pointer that lives in the world rather than in the process:
//   static engine::WorldInstance<GameManager> instance;        // in the class
//   engine::WorldInstance<GameManager> GameManager::instance;  // in its source file
// It reads and writes like the plain pointer it replaces (`instance = this`, `instance->Field`,
// `instance == nullptr`), always in the current world (World::Current). A destroyed world takes its
// pointer with it, so nothing dangles and two worlds never share one.
#include "engine/core/WorldLocals.hpp"

namespace engine {

template <class T>
class WorldInstance {
 public:
  constexpr WorldInstance() = default;
  WorldInstance(const WorldInstance&) = delete;
  WorldInstance& operator=(const WorldInstance&) = delete;

  WorldInstance& operator=(T* value) {
    WorldLocals::Current().Get<T*>(key_) = value;
    return *this;
  }

  [[nodiscard]] T* Get() const {
    T* const* value = WorldLocals::Current().Find<T*>(key_);
    return value == nullptr ? nullptr : *value;
  }
  // One given world's pointer, whichever world is current.
  [[nodiscard]] T* In(World& world) const {
    T* const* value = WorldLocals::Of(world).Find<T*>(key_);
    return value == nullptr ? nullptr : *value;
  }

  // Implicit on purpose: it reads as the pointer it stands for.
  operator T*() const { return Get(); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }

 private:
  WorldLocals::Key key_;
};

}  // namespace engine
