#pragma once
// The pause and resume of a running level, announced by the stat panel. They live down here so that
// the gameplay components (the hoop) can hear them without seeing the menus; the panel names them as
// its own, GameStatUIController::GamePausedBroadcast and ::GameResumeBroadcast.
#include "engine/core/Broadcast.hpp"

namespace game {

struct PauseBroadcasts {
  static engine::Broadcast<> GamePausedBroadcast;
  // Also raised when the player leaves a paused level for the home screen.
  static engine::Broadcast<> GameResumeBroadcast;
};

}  // namespace game
