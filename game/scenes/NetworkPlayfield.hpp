#pragma once
// The play field of the two-player scene "Game_Network", laid out like the single-player one: the
// camera, the stage fitted to this phone's screen with the four bars that measure it, a ball template
// per catalogue entry and a backboard template per entry, the networked ball and hoop managers, the
// networked score and timer, and the match HUD (both names and scores at the top, the countdown).
#include <cstdint>

#include "engine/core/Handle.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Label.hpp"

namespace game {
class BallManager_Network;
class HoopManager_Network;
class ScoreManager_Network;
class Timer_Network;
}  // namespace game

namespace game::scenes {

// Stable ids of the networked objects built here, the same on every device.
inline constexpr std::uint32_t kBallManagerSceneId = 40;
inline constexpr std::uint32_t kHoopManagerSceneId = 41;
inline constexpr std::uint32_t kScoreManagerSceneId = 42;
inline constexpr std::uint32_t kTimerSceneId = 43;

struct NetworkPlayfieldRefs {
  engine::Ref<BallManager_Network> ballManager;
  engine::Ref<HoopManager_Network> hoopManager;
  engine::Ref<ScoreManager_Network> scoreManager;
  engine::Ref<Timer_Network> timer;
  // The names over the two scores, "(Host)Player 1" and "Player 2" until the lobby names them.
  engine::Ref<engine::Label> hostPlayerNameLabel;
  engine::Ref<engine::Label> clientPlayerNameLabel;
};

NetworkPlayfieldRefs BuildNetworkPlayfield(engine::World& world);

}  // namespace game::scenes
