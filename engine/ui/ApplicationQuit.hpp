#pragma once
// A request to end the program, made by a screen (a Quit button) and honoured by the platform's
// loop once the frame that made it is over, so the frame's work (saves included) is finished.
#include "engine/core/System.hpp"

namespace engine {

class World;

class ApplicationQuit final : public System {
 public:
  // The world's quit request, added on first use.
  static ApplicationQuit& For(World& world);
  // Whether a screen of the world asked to end the program; false when none ever did.
  [[nodiscard]] static bool RequestedIn(const World& world);

  void Request() { requested_ = true; }
  [[nodiscard]] bool requested() const { return requested_; }

 private:
  bool requested_ = false;
};

}  // namespace engine
