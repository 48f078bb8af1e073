#pragma once
// The ball shop's list: one showcase model per catalogue entry, bought with coins and equipped.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Broadcast.hpp"
#include "game/shop/BallsDatabase.hpp"
#include "game/shop/BallsScrollerItem.hpp"
#include "game/shop/ShopList.hpp"

namespace game {

class BallListScroller : public ShopList<BallCatalogue> {
 public:
  static engine::Broadcast<const std::string&, std::int32_t> NewBallPurchasedBroadcast;
  static engine::Broadcast<const std::string&> NewBallEquipedBroadcast;

  std::shared_ptr<const BallCatalogue> ballsDatabaseScriptableObj;
  std::vector<engine::Ref<BallsScrollerItem>> balls;

  BallListScroller() : ShopList(ballsDatabaseScriptableObj, balls, NewBallPurchasedBroadcast, NewBallEquipedBroadcast) {}

  void BuyBalls() { BuyOrEquipCurrent(); }
  void TweenBalls() { ShowCurrent(); }
};

}  // namespace game
