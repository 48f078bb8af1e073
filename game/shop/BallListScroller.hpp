#pragma once
// The ball shop's list: one showcase model per catalogue entry, bought with coins and equipped.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/WorldBroadcast.hpp"
#include "game/shop/BallsDatabase.hpp"
#include "game/shop/BallsScrollerItem.hpp"
#include "game/shop/ShopScroller.hpp"

namespace game {

class BallListScroller : public ShopScroller {
 public:
  static engine::WorldBroadcast<const std::string&, std::int32_t> NewBallPurchasedBroadcast;
  static engine::WorldBroadcast<const std::string&> NewBallEquipedBroadcast;

  std::shared_ptr<const BallCatalogue> ballsDatabaseScriptableObj;
  std::vector<engine::Ref<BallsScrollerItem>> balls;

  void BuyBalls();
  void TweenBalls();

 protected:
  void Start() override;

  [[nodiscard]] std::size_t ItemCount() const override { return balls.size(); }
  [[nodiscard]] ShopItemView Item(std::size_t index) const override;
  [[nodiscard]] engine::ObjectHandle Model(std::size_t index) const override;
  void MarkPurchased(std::size_t index) override;
  void Equip(const std::string& name) override;
  void Purchased(const std::string& name, std::int32_t remainingCoins) override;
  void WireBuyButton(engine::Button& button) override;
};

}  // namespace game
