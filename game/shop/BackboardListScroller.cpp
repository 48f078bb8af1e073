#include "game/shop/BackboardListScroller.hpp"

namespace game {

engine::WorldBroadcast<const std::string&, std::int32_t> BackboardListScroller::NewBackboardPurchasedBroadcast;
engine::WorldBroadcast<const std::string&> BackboardListScroller::NewBackboardEquipedBroadcast;

}  // namespace game
