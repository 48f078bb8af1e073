/*
 * Binds the generic shop list to backboards: it owns the catalogue pointer, item list and
 * broadcasts, while ShopList does the work through references to them.
 */
#pragma once
// The backboard shop's list: one showcase model per catalogue entry, bought with coins and equipped.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Broadcast.hpp"
#include "game/shop/BackboardDatabase.hpp"
#include "game/shop/BackboardScrollerItem.hpp"
#include "game/shop/ShopList.hpp"

namespace game {

class BackboardListScroller : public ShopList<BackboardCatalogue> {
 public:
  static engine::Broadcast<const std::string&, std::int32_t> NewBackboardPurchasedBroadcast;
  static engine::Broadcast<const std::string&> NewBackboardEquipedBroadcast;

  // Needs a value before Start, which adds no items when it is null.
  std::shared_ptr<const BackboardCatalogue> backboardDataScriptableObj;
  std::vector<engine::Ref<BackboardScrollerItem>> models;

  // The base is constructed before these members, so ShopList's constructor may bind the
  // references but must not read through them.
  BackboardListScroller() : ShopList(backboardDataScriptableObj, models, NewBackboardPurchasedBroadcast, NewBackboardEquipedBroadcast) {}

  void BuyBackboard() { BuyOrEquipCurrent(); }
  void TweenBackboards() { ShowCurrent(); }
};

}  // namespace game
