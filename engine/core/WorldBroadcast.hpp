#pragma once
// A static broadcast whose handler list lives in the world rather than in the process:
//   static engine::WorldBroadcast<std::int32_t> GoalSuccessBroadcast;        // in the class
//   engine::WorldBroadcast<std::int32_t> Hoop::GoalSuccessBroadcast;         // in its source file
// Subscribe, Unsubscribe, Raise and SubscriberCount act on the current world's list (World::Current),
// in the order and with the guarantees of Broadcast. Component::Bind uses the component's own world's
// list. A destroyed world drops its list with every handler still in it, so no subscriber outlives it.
#include <cstddef>
#include <utility>

#include "engine/core/Broadcast.hpp"
#include "engine/core/WorldLocals.hpp"

namespace engine {

template <class... Args>
class WorldBroadcast {
 public:
  using Handler = typename Broadcast<Args...>::Handler;

  constexpr WorldBroadcast() = default;
  WorldBroadcast(const WorldBroadcast&) = delete;
  WorldBroadcast& operator=(const WorldBroadcast&) = delete;

  SubscriptionToken Subscribe(Handler handler) {
    return WorldLocals::Current().Get<Broadcast<Args...>>(key_).Subscribe(std::move(handler));
  }

  void Unsubscribe(SubscriptionToken token) {
    if (Broadcast<Args...>* list = Find()) list->Unsubscribe(token);
  }

  void Raise(Args... args) {
    if (Broadcast<Args...>* list = Find()) list->Raise(std::forward<Args>(args)...);
  }

  [[nodiscard]] std::size_t SubscriberCount() const {
    const Broadcast<Args...>* list = Find();
    return list == nullptr ? 0 : list->SubscriberCount();
  }

  // One given world's list, whichever world is current; it lives as long as that world.
  [[nodiscard]] Broadcast<Args...>& In(World& world) { return WorldLocals::Of(world).Get<Broadcast<Args...>>(key_); }

 private:
  [[nodiscard]] Broadcast<Args...>* Find() const { return WorldLocals::Current().Find<Broadcast<Args...>>(key_); }

  WorldLocals::Key key_;
};

}  // namespace engine
