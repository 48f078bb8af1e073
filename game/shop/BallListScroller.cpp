/*
 * Holds the single definition of both ball broadcasts, shared across BallListScroller instances.
 */
#include "game/shop/BallListScroller.hpp"

namespace game {

engine::Broadcast<const std::string&, std::int32_t> BallListScroller::NewBallPurchasedBroadcast;
engine::Broadcast<const std::string&> BallListScroller::NewBallEquipedBroadcast;

}  // namespace game
