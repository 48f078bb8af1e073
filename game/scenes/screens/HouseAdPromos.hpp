#pragma once
// The promos the house ads choose from: every ball and backboard of the catalogue the player does
// not own yet, with its price, and the Two Players invitation. Items the player can buy now come
// first (the dearest of them), then the cheapest out of reach.
#include <string>
#include <vector>

#include "sdk/ads/HouseAdPresenter.hpp"

namespace game::scenes {

[[nodiscard]] std::vector<sdk::ads::HouseAdCreative> HouseAdPromos();

// A promo of a ball or a backboard takes the player to that item in its shop; false for any other
// promo, or when the game cannot go there now (a level runs).
bool ShowPromoInShop(const std::string& creativeId);

}  // namespace game::scenes
