#pragma once
// A static value that lives in the world rather than in the process:
//   static engine::WorldValue<bool> encryptData;            // in the class
//   engine::WorldValue<bool> JsonDataUtility::encryptData;  // in its source file
// It reads and writes like the plain static it replaces, always in the current world (World::Current).
// Each world starts from T's default and drops its value with it, so two worlds never share one; a
// value set while no world is alive waits for the next world made on the thread (see WorldLocals).
#include <utility>

#include "engine/core/WorldLocals.hpp"

namespace engine {

template <class T>
class WorldValue {
 public:
  constexpr WorldValue() = default;
  WorldValue(const WorldValue&) = delete;
  WorldValue& operator=(const WorldValue&) = delete;

  WorldValue& operator=(T value) {
    Get() = std::move(value);
    return *this;
  }

  // The current world's value, made from T's default on first use.
  [[nodiscard]] T& Get() const { return WorldLocals::Current().Get<T>(key_); }
  // The current world's value, or null where it was never set or read through Get.
  [[nodiscard]] const T* Find() const { return WorldLocals::Current().Find<T>(key_); }
  // One given world's value, whichever world is current.
  [[nodiscard]] const T* FindIn(World& world) const { return WorldLocals::Of(world).Find<T>(key_); }

  // Implicit on purpose: it reads as the value it stands for; reading leaves an unset value unset.
  operator T() const {
    const T* value = Find();
    return value == nullptr ? T{} : *value;
  }

 private:
  WorldLocals::Key key_;
};

}  // namespace engine
