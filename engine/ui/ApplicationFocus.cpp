/*
 * Keeps one focus flag per world and broadcasts its changes.
 */
#include "engine/ui/ApplicationFocus.hpp"

#include "engine/core/World.hpp"

namespace engine {

ApplicationFocus& ApplicationFocus::For(World& world) {
  if (auto* focus = world.FindSystem<ApplicationFocus>()) return *focus;
  return world.AddSystem<ApplicationFocus>();
}

void ApplicationFocus::SetFocused(bool focused) {
  if (focused == focused_) return;
  // Stored before the raise, so a listener reading focused() sees the new value.
  focused_ = focused;
  focusChanged.Raise(focused);
}

}  // namespace engine
