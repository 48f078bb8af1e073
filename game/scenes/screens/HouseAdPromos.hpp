#pragma once
// The promos the house ads choose from: every ball and backboard of the catalogue the player does
// not own yet, with its price, and the Two Players invitation. Items the player can buy now come
// first (the dearest of them), then the cheapest out of reach.
#include <vector>

#include "sdk/ads/HouseAdPresenter.hpp"

namespace game::scenes {

[[nodiscard]] std::vector<sdk::ads::HouseAdCreative> HouseAdPromos();

}  // namespace game::scenes
