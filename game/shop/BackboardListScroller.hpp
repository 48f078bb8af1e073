#pragma once
// The backboard shop's list: one showcase model per catalogue entry, bought with coins and equipped.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/WorldBroadcast.hpp"
#include "game/shop/BackboardDatabase.hpp"
#include "game/shop/BackboardScrollerItem.hpp"
#include "game/shop/ShopScroller.hpp"

namespace game {

class BackboardListScroller : public ShopScroller {
 public:
  static engine::WorldBroadcast<const std::string&, std::int32_t> NewBackboardPurchasedBroadcast;
  static engine::WorldBroadcast<const std::string&> NewBackboardEquipedBroadcast;

  std::shared_ptr<const BackboardCatalogue> backboardDataScriptableObj;
  std::vector<engine::Ref<BackboardScrollerItem>> models;

  void BuyBackboard();
  void TweenBackboards();

 protected:
  void Start() override;

  [[nodiscard]] std::size_t ItemCount() const override { return models.size(); }
  [[nodiscard]] ShopItemView Item(std::size_t index) const override;
  [[nodiscard]] engine::ObjectHandle Model(std::size_t index) const override;
  void MarkPurchased(std::size_t index) override;
  void Equip(const std::string& name) override;
  void Purchased(const std::string& name, std::int32_t remainingCoins) override;
  void WireBuyButton(engine::Button& button) override;
};

}  // namespace game
