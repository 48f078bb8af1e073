#pragma once
// Whether the program is in front: the window's focus on desktop, the app in the foreground on a
// phone. The platform side reports changes; the game's screens listen (a running level pauses when
// the program goes to the background).
#include "engine/core/Broadcast.hpp"
#include "engine/core/System.hpp"

namespace engine {

class World;

class ApplicationFocus final : public System {
 public:
  // The world's focus, added on first use.
  static ApplicationFocus& For(World& world);

  // Raises focusChanged only on a change.
  void SetFocused(bool focused);
  [[nodiscard]] bool focused() const { return focused_; }

  Broadcast<bool> focusChanged;  // true when the program comes to the front

 private:
  bool focused_ = true;
};

}  // namespace engine
