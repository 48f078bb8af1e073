#include "game/shop/BallListScroller.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "game/save/SaveManager.hpp"

namespace game {

engine::WorldBroadcast<const std::string&, std::int32_t> BallListScroller::NewBallPurchasedBroadcast;
engine::WorldBroadcast<const std::string&> BallListScroller::NewBallEquipedBroadcast;

void BallListScroller::Start() {
  if (SaveManager::instance == nullptr) engine::log::Warn("save instance not found");
  const std::vector<std::string> none;
  const std::vector<std::string>& purchased = SaveManager::instance != nullptr ? SaveManager::instance->playerData.purchasedBalls : none;
  if (ballsDatabaseScriptableObj) {
    for (const BallsDatabase& entry : ballsDatabaseScriptableObj->ballsDatabase) {
      engine::GameObject& model = CreateModel(entry.showcaseModel, entry.ballName);
      auto* item = model.GetComponent<BallsScrollerItem>();
      if (item == nullptr) item = &model.AddComponent<BallsScrollerItem>();
      item->ballName = entry.ballName;
      item->balldesc = entry.ballDescription;
      item->cost = entry.ballCost;
      item->isPurchased = IsOwned(entry.ballName, entry.ballCost, purchased);
      balls.push_back(world().MakeRef(*item));
    }
  }
  Build();
}

void BallListScroller::WireBuyButton(engine::Button& button) {
  Bind(button.onClick, [this] { BuyBalls(); });
}

ShopItemView BallListScroller::Item(std::size_t index) const {
  const BallsScrollerItem* item = balls[index].Get();
  if (item == nullptr) return {};
  return {item->ballName, item->balldesc, item->cost, item->isPurchased};
}

engine::ObjectHandle BallListScroller::Model(std::size_t index) const { return balls[index].owner(); }

void BallListScroller::MarkPurchased(std::size_t index) {
  if (BallsScrollerItem* item = balls[index].Get()) item->isPurchased = true;
}

void BallListScroller::TweenBalls() { ShowCurrent(); }

void BallListScroller::BuyBalls() { BuyOrEquipCurrent(); }

void BallListScroller::Equip(const std::string& name) {
  if (SaveManager::instance != nullptr) SaveManager::instance->SaveNewGameData("ActiveBall", name);
  NewBallEquipedBroadcast.Raise(name);
}

void BallListScroller::Purchased(const std::string& name, std::int32_t remainingCoins) {
  if (SaveManager::instance != nullptr) SaveManager::instance->SaveNewGameData("BallPurchased", name);
  engine::log::Info("New ball purchased: {}, {} coins left", name, remainingCoins);
  NewBallPurchasedBroadcast.Raise(name, remainingCoins);
}

}  // namespace game
