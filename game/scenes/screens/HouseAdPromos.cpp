/*
 * Turns the shop's catalogues into house ads for things the player does not own yet, and leads
 * from an ad back to the shop. HouseAdPromos reads catalogues and save data afresh on each call,
 * ranks the items by price against the player's coins and adds one ad for the two-player mode.
 * ShowPromoInShop takes the id of such an ad, and the prefix put there by the first function tells
 * it which shelf to open.
 */
#include "game/scenes/screens/HouseAdPromos.hpp"

#include <algorithm>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "game/save/SaveManager.hpp"
#include "game/shop/CatalogueLoader.hpp"
#include "game/ui/MenuManager.hpp"

namespace game::scenes {
namespace {

// An item that costs nothing counts as owned even if it is not in the purchased list, so free
// items are not advertised.
bool Owns(const std::vector<std::string>& purchased, const std::string& name, std::int32_t cost) {
  return cost == 0 || std::find(purchased.begin(), purchased.end(), name) != purchased.end();
}

// Affordable items above every other, the dearest first; then the cheapest out of reach.
float Relevance(std::int32_t cost, std::int32_t coins) {
  // Dividing by a million turns the price into a small fraction that only orders items within
  // their group. With 500 coins, prices of 300 and 100 give 2.0003 and 2.0001, while 800 and 2000
  // give 0.9992 and 0.998. A price equal to the coins counts as affordable.
  constexpr float kScale = 1.0e6F;
  return cost <= coins ? 2.0F + static_cast<float>(cost) / kScale : 1.0F - static_cast<float>(cost) / kScale;
}

std::string Price(std::int32_t cost) { return fmt::format("{} coins", cost); }

// Written into the ids and parsed back out of them, so both functions must use these constants.
// Neither prefix may be the start of the other, or ids would go to the wrong shelf.
constexpr std::string_view kBallPromo = "ball:";
constexpr std::string_view kBackboardPromo = "backboard:";

}  // namespace

std::vector<sdk::ads::HouseAdCreative> HouseAdPromos() {
  // Read at every load: loads are seconds apart, and the promos follow what the player owns now.
  const BallCatalogue balls = LoadBallCatalogue();
  const BackboardCatalogue backboards = LoadBackboardCatalogue();
  const PlayerData empty;
  // Binds to the live save data without copying it. empty is a named local so that the reference
  // stays valid when there is no save manager.
  const PlayerData& saved = SaveManager::instance != nullptr ? SaveManager::instance->playerData : empty;

  std::vector<sdk::ads::HouseAdCreative> promos;
  for (const BallsDatabase& ball : balls.ballsDatabase) {
    if (Owns(saved.purchasedBalls, ball.ballName, ball.ballCost)) continue;
    // The name serves as headline, as part of the id and as the key in the purchased list, so it
    // has to match the shop's name exactly.
    promos.push_back({.id = std::string(kBallPromo) + ball.ballName,
                      .headline = ball.ballName,
                      .body = ball.ballDescription,
                      .price = Price(ball.ballCost),
                      .callToAction = "See it in the shop",
                      .primary = ball.look.baseColor,
                      .secondary = ball.look.patternColor,
                      .shape = "ball",
                      .relevance = Relevance(ball.ballCost, saved.totalCoinsCollected)});
  }
  for (const BackboardDatabase& board : backboards.backboardDatabase) {
    if (Owns(saved.purchasedBackboards, board.backboardName, board.backboardCost)) continue;
    promos.push_back({.id = std::string(kBackboardPromo) + board.backboardName,
                      .headline = board.backboardName,
                      .body = board.backboardDesc,
                      .price = Price(board.backboardCost),
                      .callToAction = "See it in the shop",
                      .primary = board.look.boardColor,
                      .secondary = board.look.rimColor,
                      .shape = "backboard",
                      .relevance = Relevance(board.backboardCost, saved.totalCoinsCollected)});
  }
  // Added whatever the player owns, so the list is never empty. Its relevance of 1.5 falls between
  // the groups: below the items the player can afford, above those out of reach. Its id carries no
  // shop prefix, so ShowPromoInShop returns false for it.
  promos.push_back({.id = "twoPlayers",
                    .headline = "Two Players",
                    .body = "Challenge a friend on another phone: a race to three goals, then a timed round.",
                    .callToAction = "Play together",
                    .primary = {1.0F, 0.56F, 0.18F, 1.0F},
                    .secondary = {0.24F, 0.62F, 1.0F, 1.0F},
                    .shape = "players",
                    .relevance = 1.5F});
  return promos;
}

// Returns false if there is no menu or the id has no known prefix; otherwise the menu's own answer
// is passed on. Only the prefix is cut off, so "ball:Comet" asks for "Comet", and a colon inside a
// name does no harm.
bool ShowPromoInShop(const std::string& creativeId) {
  if (MenuManager::instance == nullptr) return false;
  const std::string_view id = creativeId;
  if (id.starts_with(kBallPromo)) return MenuManager::instance->ShowShopItem(ShopKind::Ball, std::string(id.substr(kBallPromo.size())));
  if (id.starts_with(kBackboardPromo)) return MenuManager::instance->ShowShopItem(ShopKind::Backboard, std::string(id.substr(kBackboardPromo.size())));
  return false;
}

}  // namespace game::scenes
