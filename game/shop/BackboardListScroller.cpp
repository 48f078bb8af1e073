/*
 * Defines the static broadcasts, so one pair serves all BackboardListScroller instances.
 */
#include "game/shop/BackboardListScroller.hpp"

namespace game {

engine::Broadcast<const std::string&, std::int32_t> BackboardListScroller::NewBackboardPurchasedBroadcast;
engine::Broadcast<const std::string&> BackboardListScroller::NewBackboardEquipedBroadcast;

}  // namespace game
