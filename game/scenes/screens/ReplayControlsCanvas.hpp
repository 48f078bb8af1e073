#pragma once
// The bar over a replay being watched, on a canvas of its own above every screen of the scene "Game":
// "ReplayControlsCanvas" over a veil that takes every tap ("ReplayVeilCanvas") (the replayed screens never hear the
// watcher), "replayPauseButton", "replaySpeedButton", "replayRestartButton", "replayLeaveButton", the
// progress line "replayProgress" and the message "replayMessage".
#include "engine/core/World.hpp"
#include "game/ui/ReplayControls.hpp"

namespace game::scenes {

ReplayControls& AddReplayControls(engine::World& world);

}  // namespace game::scenes
