#include "game/shop/BallListScroller.hpp"

namespace game {

engine::WorldBroadcast<const std::string&, std::int32_t> BallListScroller::NewBallPurchasedBroadcast;
engine::WorldBroadcast<const std::string&> BallListScroller::NewBallEquipedBroadcast;

}  // namespace game
