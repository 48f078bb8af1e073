#pragma once
// The storage behind world-scoped statics (WorldInstance, WorldBroadcast): each world holds one value
// per declared static, created on first use and dropped with the world. A static names its value by a
// Key, a process-wide index it takes on first use. While no world is alive on a thread, the statics use
// that thread's waiting storage, which the next world made on the thread takes over: a test may
// subscribe before it builds its world.
#include <atomic>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class World;

class WorldLocals {
 public:
  // Constant-initialised, so a static Key is usable from any other static's initialiser.
  class Key {
   public:
    constexpr Key() = default;
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;
    [[nodiscard]] std::size_t Index() const;

   private:
    mutable std::atomic<std::size_t> index_{0};  // index + 1; 0 until first use
  };

  WorldLocals() = default;
  WorldLocals(const WorldLocals&) = delete;
  WorldLocals& operator=(const WorldLocals&) = delete;
  ~WorldLocals() { Clear(); }

  // The current world's storage (see World::Current), or the waiting storage when no world is alive.
  [[nodiscard]] static WorldLocals& Current();
  [[nodiscard]] static WorldLocals& Of(World& world);
  // Moves this thread's waiting values into this (empty) storage; a new world calls it.
  void TakeOverWaiting();

  // Every value a given key names in one world must have the same type T: the key's owner decides it.
  template <class T>
  [[nodiscard]] T* Find(const Key& key) const {
    const std::size_t index = key.Index();
    if (index >= values_.size() || !values_[index]) return nullptr;
    return &static_cast<Holder<T>&>(*values_[index]).value;
  }

  template <class T>
  [[nodiscard]] T& Get(const Key& key) {
    const std::size_t index = key.Index();
    if (index >= values_.size()) values_.resize(index + 1);
    if (!values_[index]) values_[index] = std::make_unique<Holder<T>>();
    return static_cast<Holder<T>&>(*values_[index]).value;
  }

  // Drops every value; code run by a value's destructor finds the storage already empty.
  void Clear() {
    std::vector<std::unique_ptr<Value>> doomed = std::exchange(values_, {});
    doomed.clear();
  }

 private:
  struct Value {
    Value() = default;
    Value(const Value&) = delete;
    Value& operator=(const Value&) = delete;
    virtual ~Value() = default;
  };
  template <class T>
  struct Holder final : Value {
    T value{};
  };

  std::vector<std::unique_ptr<Value>> values_;
};

}  // namespace engine
