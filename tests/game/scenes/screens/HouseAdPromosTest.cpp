/*
 * Checks which promo wins when the most relevant one is picked, as the saved coins and owned balls
 * change. One boot serves the whole table, because HouseAdPromos reads the player data at each
 * call.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "game/gameplay/GameSceneFixture.hpp"
#include "game/scenes/screens/HouseAdPromos.hpp"

namespace {

using Promos = testsupport::GameSceneTest;

// The promo a personalised request gets: the most relevant one.
std::string Personalised() {
  // The result is dereferenced at once, so the list must not be empty. The first of equal
  // relevances wins.
  const auto promos = game::scenes::HouseAdPromos();
  return std::max_element(promos.begin(), promos.end(), [](const auto& a, const auto& b) { return a.relevance < b.relevance; })->id;
}

TEST_F(Promos, APersonalisedPromoIsTheDearestItemThePlayerCanBuyElseTheTwoPlayersInvitation) {
  Boot();
  game::PlayerData& saved = game::SaveManager::instance->playerData;
  struct Case {
    std::int32_t coins;
    std::vector<std::string> ownedBalls;
    const char* expected;
  };
  // 39 coins buy nothing and 40 buy Beach Bum, so a price equal to the balance is affordable. In
  // the last row the owned ball drops out and a backboard wins with the same coins.
  const Case cases[] = {
      {0, {}, "twoPlayers"},
      {39, {}, "twoPlayers"},
      {40, {}, "ball:Beach Bum"},
      {100, {}, "ball:Bubblegum Bouncer"},
      {100, {"Bubblegum Bouncer"}, "backboard:Stormchaser"},
  };
  for (const Case& c : cases) {
    saved.totalCoinsCollected = c.coins;
    saved.purchasedBalls = c.ownedBalls;
    const std::string chosen = Personalised();
    EXPECT_EQ(chosen, c.expected) << c.coins << " coins";
  }
  const auto promos = game::scenes::HouseAdPromos();
  EXPECT_TRUE(std::none_of(promos.begin(), promos.end(), [](const auto& p) { return p.id == "ball:Bubblegum Bouncer"; })) << "owned items are not promoted";
  EXPECT_TRUE(std::all_of(promos.begin(), promos.end(), [](const auto& p) { return p.id == "twoPlayers" || !p.price.empty(); }));
}

}  // namespace
