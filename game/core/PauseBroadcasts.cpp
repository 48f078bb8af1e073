/*
 * Storage for the three level-flow broadcasts; none of them carries an argument.
 */
#include "game/core/PauseBroadcasts.hpp"

namespace game {

engine::WorldBroadcast<> PauseBroadcasts::GamePausedBroadcast;
engine::WorldBroadcast<> PauseBroadcasts::GameResumeBroadcast;
engine::WorldBroadcast<> PauseBroadcasts::LevelLeftBroadcast;

}  // namespace game
