#pragma once
// Stable ids of the networked objects placed in "Game_Network", the same on every device. Each part of
// the scene takes its own range, so builders written apart never collide.
#include <cstdint>

namespace game::scenes {

// The connection and lobby: 1 to 9.
inline constexpr std::uint32_t kConnectionCheckSceneId = 1;
inline constexpr std::uint32_t kPopUpSceneId = 2;
inline constexpr std::uint32_t kLobbySceneId = 3;
// The play field (balls, hoop, stage): from 10; the hazards: from 20; the match's rounds and screens: from 30.
inline constexpr std::uint32_t kPlayfieldSceneIds = 10;
inline constexpr std::uint32_t kHazardSceneIds = 20;
inline constexpr std::uint32_t kMatchSceneIds = 30;

}  // namespace game::scenes
