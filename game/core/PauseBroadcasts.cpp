/*
 * Gives the two static pause and resume broadcasts their single storage.
 */
#include "game/core/PauseBroadcasts.hpp"

namespace game {

engine::WorldBroadcast<> PauseBroadcasts::GamePausedBroadcast;
engine::WorldBroadcast<> PauseBroadcasts::GameResumeBroadcast;

}  // namespace game
