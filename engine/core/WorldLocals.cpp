#include "engine/core/WorldLocals.hpp"

#include "engine/core/World.hpp"

namespace engine {
namespace {
std::atomic<std::size_t> declaredKeys{0};
thread_local WorldLocals waiting;
}  // namespace

std::size_t WorldLocals::Key::Index() const {
  const std::size_t known = index_.load(std::memory_order_acquire);
  if (known != 0) return known - 1;
  // Two threads meeting a new key at once: one index wins, the other is never used.
  std::size_t expected = 0;
  const std::size_t claimed = declaredKeys.fetch_add(1) + 1;
  if (index_.compare_exchange_strong(expected, claimed, std::memory_order_acq_rel)) return claimed - 1;
  return expected - 1;
}

WorldLocals& WorldLocals::Current() {
  const World* world = World::Current();
  return world == nullptr ? waiting : world->locals();
}

WorldLocals& WorldLocals::Of(World& world) { return world.locals(); }

void WorldLocals::TakeOverWaiting() { values_ = std::exchange(waiting.values_, {}); }

}  // namespace engine
