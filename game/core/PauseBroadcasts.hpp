#pragma once
// The pause and resume of a running level, announced by the stat panel. They live down here so that
// the gameplay components (the hoop) can hear them without seeing the menus; the panel names them as
// its own, GameStatUIController::GamePausedBroadcast and ::GameResumeBroadcast.
#include "engine/core/WorldBroadcast.hpp"

namespace game {

struct PauseBroadcasts {
  static engine::WorldBroadcast<> GamePausedBroadcast;
  // Also raised when the player leaves a paused level for the home screen.
  static engine::WorldBroadcast<> GameResumeBroadcast;
  // The player chose the home screen over the running level (which ends once the panel has closed).
  static engine::WorldBroadcast<> LevelLeftBroadcast;
};

}  // namespace game
