#pragma once
// The hazards of the two-player scene "Game_Network" and what each phone shows around the play: the
// networked hazard manager with the single-player hazard screen, the host's asteroid pool with its
// spawn points and the asteroid template, the banner queue (the single-player banner), and the two
// framing zooms on the main camera, which stay idle until given targets. Built after the play field,
// whose ball and hoop managers the hazards read.
#include <cstdint>

#include "engine/core/World.hpp"
#include "game/scenes/network/NetworkSceneIds.hpp"

namespace game::scenes {

// Stable ids of the networked objects built here, the same on every device.
inline constexpr std::uint32_t kHazardManagerSceneId = kHazardSceneIds;
inline constexpr std::uint32_t kAsteroidManagerSceneId = kHazardSceneIds + 1;
// The networking library's name of the asteroid template.
inline constexpr const char* kAsteroidTemplate = "Asteroid_Network";

void AddNetworkHazards(engine::World& world);

}  // namespace game::scenes
