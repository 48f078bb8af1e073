#pragma once
// A shop list over one catalogue: one showcase model per entry with the catalogue's scroller item on
// it, owned when its name is among the saved purchases or it costs nothing; a purchase is saved under
// the catalogue's purchase key, an equip under its active key, each announced on the list's broadcast.
// BallListScroller and BackboardListScroller are this list with their own names.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Broadcast.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "game/save/SaveManager.hpp"
#include "game/shop/Catalogue.hpp"
#include "game/shop/ShopScroller.hpp"

namespace game {

template <class Catalogue>
class ShopList : public ShopScroller {
 public:
  using Traits = CatalogueTraits<Catalogue>;
  using ScrollerItem = typename Traits::ScrollerItem;
  using PurchasedBroadcast = engine::Broadcast<const std::string&, std::int32_t>;
  using EquippedBroadcast = engine::Broadcast<const std::string&>;

 protected:
  // The thin type hands over its own fields and broadcasts, which keep the design's names.
  ShopList(const std::shared_ptr<const Catalogue>& catalogue, std::vector<engine::Ref<ScrollerItem>>& items, PurchasedBroadcast& purchased,
           EquippedBroadcast& equipped)
      : catalogue_(catalogue), items_(items), purchasedBroadcast_(purchased), equippedBroadcast_(equipped) {}

  void Start() override {
    if (SaveManager::instance == nullptr) engine::log::Warn("save instance not found");
    const std::vector<std::string> none;
    const std::vector<std::string>& purchased = SaveManager::instance != nullptr ? SaveManager::instance->playerData.*Traits::purchased : none;
    if (catalogue_) {
      for (const auto& entry : catalogue_->Entries()) AddItem(entry, purchased);
    }
    Build();
  }

  [[nodiscard]] std::size_t ItemCount() const override { return items_.size(); }

  [[nodiscard]] ShopItemView Item(std::size_t index) const override {
    const ScrollerItem* item = items_[index].Get();
    if (item == nullptr) return {};
    return {item->*Traits::itemName, item->*Traits::itemDescription, item->cost, item->isPurchased};
  }

  [[nodiscard]] engine::ObjectHandle Model(std::size_t index) const override { return items_[index].owner(); }

  void MarkPurchased(std::size_t index) override {
    if (ScrollerItem* item = items_[index].Get()) item->isPurchased = true;
  }

  void Equip(const std::string& name) override {
    if (SaveManager::instance != nullptr) SaveManager::instance->SaveNewGameData(Traits::kActiveKey, name);
    equippedBroadcast_.Raise(name);
  }

  void Purchased(const std::string& name, std::int32_t remainingCoins) override {
    if (SaveManager::instance != nullptr) SaveManager::instance->SaveNewGameData(Traits::kPurchasedKey, name);
    engine::log::Info("New {} purchased: {}, {} coins left", Traits::kKind, name, remainingCoins);
    purchasedBroadcast_.Raise(name, remainingCoins);
  }

 private:
  template <class Entry>
  void AddItem(const Entry& entry, const std::vector<std::string>& purchased) {
    const std::string& name = entry.*Traits::name;
    engine::GameObject& model = CreateModel(entry.showcaseModel, name);
    auto* item = model.GetComponent<ScrollerItem>();
    if (item == nullptr) item = &model.AddComponent<ScrollerItem>();
    item->*Traits::itemName = name;
    item->*Traits::itemDescription = entry.*Traits::description;
    item->cost = entry.*Traits::cost;
    item->isPurchased = IsOwned(name, item->cost, purchased);
    items_.push_back(world().MakeRef(*item));
  }

  const std::shared_ptr<const Catalogue>& catalogue_;
  std::vector<engine::Ref<ScrollerItem>>& items_;
  PurchasedBroadcast& purchasedBroadcast_;
  EquippedBroadcast& equippedBroadcast_;
};

}  // namespace game
