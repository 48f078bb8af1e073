#include "game/core/PauseBroadcasts.hpp"

namespace game {

engine::Broadcast<> PauseBroadcasts::GamePausedBroadcast;
engine::Broadcast<> PauseBroadcasts::GameResumeBroadcast;

}  // namespace game
