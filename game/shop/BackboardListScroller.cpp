#include "game/shop/BackboardListScroller.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "game/save/SaveManager.hpp"

namespace game {

engine::WorldBroadcast<const std::string&, std::int32_t> BackboardListScroller::NewBackboardPurchasedBroadcast;
engine::WorldBroadcast<const std::string&> BackboardListScroller::NewBackboardEquipedBroadcast;

void BackboardListScroller::Start() {
  if (SaveManager::instance == nullptr) engine::log::Warn("save instance not found");
  const std::vector<std::string> none;
  const std::vector<std::string>& purchased = SaveManager::instance != nullptr ? SaveManager::instance->playerData.purchasedBackboards : none;
  if (backboardDataScriptableObj) {
    for (const BackboardDatabase& entry : backboardDataScriptableObj->backboardDatabase) {
      engine::GameObject& model = CreateModel(entry.showcaseModel, entry.backboardName);
      auto* item = model.GetComponent<BackboardScrollerItem>();
      if (item == nullptr) item = &model.AddComponent<BackboardScrollerItem>();
      item->backboardName = entry.backboardName;
      item->backboardDesc = entry.backboardDesc;
      item->cost = entry.backboardCost;
      item->isPurchased = IsOwned(entry.backboardName, entry.backboardCost, purchased);
      models.push_back(world().MakeRef(*item));
    }
  }
  Build();
}

void BackboardListScroller::WireBuyButton(engine::Button& button) {
  Bind(button.onClick, [this] { BuyBackboard(); });
}

ShopItemView BackboardListScroller::Item(std::size_t index) const {
  const BackboardScrollerItem* item = models[index].Get();
  if (item == nullptr) return {};
  return {item->backboardName, item->backboardDesc, item->cost, item->isPurchased};
}

engine::ObjectHandle BackboardListScroller::Model(std::size_t index) const { return models[index].owner(); }

void BackboardListScroller::MarkPurchased(std::size_t index) {
  if (BackboardScrollerItem* item = models[index].Get()) item->isPurchased = true;
}

void BackboardListScroller::TweenBackboards() { ShowCurrent(); }

void BackboardListScroller::BuyBackboard() { BuyOrEquipCurrent(); }

void BackboardListScroller::Equip(const std::string& name) {
  if (SaveManager::instance != nullptr) SaveManager::instance->SaveNewGameData("ActiveBackboard", name);
  NewBackboardEquipedBroadcast.Raise(name);
}

void BackboardListScroller::Purchased(const std::string& name, std::int32_t remainingCoins) {
  if (SaveManager::instance != nullptr) SaveManager::instance->SaveNewGameData("BackboardPurchased", name);
  engine::log::Info("New backboard purchased: {}, {} coins left", name, remainingCoins);
  NewBackboardPurchasedBroadcast.Raise(name, remainingCoins);
}

}  // namespace game
