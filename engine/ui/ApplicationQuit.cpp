/*
 * Finds or adds a world's quit flag and reads it back.
 */
#include "engine/ui/ApplicationQuit.hpp"

#include "engine/core/World.hpp"

namespace engine {

ApplicationQuit& ApplicationQuit::For(World& world) {
  if (auto* quit = world.FindSystem<ApplicationQuit>()) return *quit;
  return world.AddSystem<ApplicationQuit>();
}

bool ApplicationQuit::RequestedIn(const World& world) {
  // Looks up without adding, so it works on a const world.
  const auto* quit = world.FindSystem<ApplicationQuit>();
  return quit != nullptr && quit->requested();
}

}  // namespace engine
