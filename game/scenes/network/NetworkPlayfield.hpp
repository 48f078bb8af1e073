#pragma once
// The play field of the two-player scene "Game_Network", laid out like the single-player one: the
// camera, the stage fitted to this phone's screen with the four bars that measure it, a ball template
// per catalogue entry and a backboard template per entry, the networked ball and hoop managers, the
// networked score and timer, and the match HUD (both scores at the top under the lobby's names, the
// countdown). It hands the lobby the ball manager's spawn notice.
#include <cstdint>

#include "engine/core/Handle.hpp"
#include "engine/core/World.hpp"
#include "game/scenes/network/NetworkLobby.hpp"
#include "game/scenes/network/NetworkSceneIds.hpp"

namespace game {
class BallManager_Network;
class HoopManager_Network;
class MatchHoop;
class ScoreManager_Network;
class Timer_Network;
}  // namespace game

namespace game::scenes {

// Stable ids of the networked objects built here, the same on every device.
inline constexpr std::uint32_t kBallManagerSceneId = kPlayfieldSceneIds;
inline constexpr std::uint32_t kHoopManagerSceneId = kPlayfieldSceneIds + 1;
inline constexpr std::uint32_t kScoreManagerSceneId = kPlayfieldSceneIds + 2;
inline constexpr std::uint32_t kTimerSceneId = kPlayfieldSceneIds + 3;

struct NetworkPlayfieldRefs {
  engine::Ref<BallManager_Network> ballManager;
  engine::Ref<HoopManager_Network> hoopManager;
  engine::Ref<ScoreManager_Network> scoreManager;
  engine::Ref<Timer_Network> timer;
  // The hoop manager as the rounds see it.
  engine::Ref<MatchHoop> matchHoop;
};

NetworkPlayfieldRefs BuildNetworkPlayfield(engine::World& world, const NetworkLobby& lobby);

}  // namespace game::scenes
