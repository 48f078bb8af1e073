#pragma once
// What the rounds ask of the networked hoop manager, which sits above the match: whether a hoop is in
// play, spawning it from the host, and switching it on and off on this device. The scene links the
// real manager to it.
#include "engine/core/Component.hpp"

namespace game {

class MatchHoop : public engine::Component {
 public:
  [[nodiscard]] virtual bool HasActiveHoop() const = 0;
  // Host only: spawns the hoop for both phones and makes it the active hoop at once.
  virtual void InitiateHoopOnServer() = 0;
  virtual void EnableHoop() = 0;
  virtual void DisableHoop() = 0;
};

}  // namespace game
