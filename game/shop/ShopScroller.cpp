/*
 * Runs a shop list that shows one item at a time, leaving storage and saving to the derived class
 * through its virtual methods. Build wires the buttons and shows the first item; after that each
 * scroll shrinks the old model, moves currentIndex and calls ShowCurrent, which refills the texts
 * and pops the new model up. The buy button reads the same current item and either equips it or
 * takes its cost from the balance held by GameManager. isTransitioning holds back scrolling while
 * a model is popping up.
 */
#include "game/shop/ShopScroller.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/tween/TweenManager.hpp"
#include "game/core/GameManager.hpp"
#include "game/save/SaveManager.hpp"

namespace game {

// Free items count as owned without a saved purchase, so a default item needs no entry in the
// save.
bool ShopScroller::IsOwned(const std::string& name, std::int32_t cost, const std::vector<std::string>& purchased) {
  return cost == 0 || std::find(purchased.begin(), purchased.end(), name) != purchased.end();
}

engine::GameObject& ShopScroller::CreateModel(const engine::Prefab& showcaseModel, const std::string& name) {
  engine::GameObject& model = showcaseModel ? showcaseModel(world()) : world().CreateObject(name);
  const auto& children = transform().children();
  model.transform().SetParent(children.empty() ? &transform() : children.front(), false);
  return model;
}

// Needs the items to be in place already, since ItemCount() sets which models are shrunk. The loop
// starts at 1 because currentIndex starts at 0.
void ShopScroller::Build() {
  clicks_.Add(nextButton, [this] { ScrollNext(); });
  clicks_.Add(previousButton, [this] { ScrollPrevious(); });
  clicks_.Add(buyButton, [this] { BuyOrEquipCurrent(); });
  clicks_.AddRefused(buyButton, [this] { RefusePurchase(); });
  for (std::size_t i = 1; i < ItemCount(); ++i) {
    if (engine::GameObject* model = world().Resolve(Model(i))) model->transform().localScale = glm::vec3(0.0F);
  }
  ShowCurrent();
}

void ShopScroller::OnDestroy() { clicks_.Clear(); }

void ShopScroller::ShowOwned() {
  if (buttonLabel) buttonLabel->text = kConfirmText;
  if (shortfallLabel) shortfallLabel->text.clear();
  if (engine::GameObject* icon = world().Resolve(ringIcon)) icon->SetActive(false);
  if (buyButton) buyButton->interactable = true;
}

// With a cost of 50, a balance of 49 gives "1 more coin needed", 48 gives "2 more coins needed",
// and 50 or more clears the text. Without a GameManager the balance counts as 0.
void ShopScroller::ShowShortfall(std::int32_t cost) {
  if (!shortfallLabel) return;
  const std::int32_t balance = GameManager::instance != nullptr ? GameManager::instance->TotalCoinsCollected() : 0;
  const std::int32_t missing = cost - balance;
  shortfallLabel->text = missing <= 0 ? std::string() : missing == 1 ? "1 more coin needed" : std::to_string(missing) + " more coins needed";
}

void ShopScroller::RefusePurchase() {
  if (ItemCount() == 0 || Item(static_cast<std::size_t>(currentIndex)).isPurchased) return;
  if (shortfallLabel) shortfallLabel->text = kNotEnoughCoinsText;
  StartSequence(SayNotEnoughCoins(), "NotEnoughCoins");
  // With reduced motion the refusal is still told in words; only the pulse is dropped.
  if (!buttonLabel || SaveManager::IsMotionReduced()) return;
  constexpr const char* kPulse = "shopPricePulse";
  constexpr float kPulseScale = 1.3F;
  engine::TweenManager& tweens = engine::TweenManager::For(world());
  tweens.Kill(kPulse);
  engine::Transform& price = buttonLabel->transform();
  const engine::ObjectHandle guard = buttonLabel->gameObject().handle();
  // Starting again from full size keeps quick repeated presses from growing the price out of a
  // half-finished pulse. The pulse goes up to 1.3 and its completion starts the way back to 1.
  price.localScale = glm::vec3(1.0F);
  tweens.LocalScale(price, glm::vec3(kPulseScale, kPulseScale, 1.0F),
                    {.duration = 0.12F, .ease = engine::Ease::OutQuint, .id = kPulse, .guard = guard, .onComplete = [&tweens, &price, guard] {
                       tweens.LocalScale(price, glm::vec3(1.0F), {.duration = 0.3F, .ease = engine::Ease::OutBack, .id = kPulse, .guard = guard});
                     }});
}

// Reads the current item after the wait, not before, so the text fits whatever is current then. An
// item bought meanwhile gets no shortfall.
engine::Sequence ShopScroller::SayNotEnoughCoins() {
  co_await engine::Seconds(kNotEnoughCoinsSeconds);
  if (ItemCount() == 0) co_return;
  const ShopItemView item = Item(static_cast<std::size_t>(currentIndex));
  if (!item.isPurchased) ShowShortfall(item.cost);
}

void ShopScroller::ShowCurrent() {
  if (ItemCount() == 0) return;
  // A pending "Not enough coins" wait belongs to the earlier display and must not rewrite the
  // label later.
  StopSequence("NotEnoughCoins");
  const auto index = static_cast<std::size_t>(currentIndex);
  const ShopItemView item = Item(index);
  isTransitioning = true;
  if (nameLabel) nameLabel->text = item.name;
  if (descriptionLabel) descriptionLabel->text = item.description;
  if (item.isPurchased) {
    ShowOwned();
  } else {
    if (engine::GameObject* icon = world().Resolve(ringIcon)) icon->SetActive(true);
    if (buttonLabel) buttonLabel->text = std::to_string(item.cost);
    const std::int32_t balance = GameManager::instance != nullptr ? GameManager::instance->TotalCoinsCollected() : 0;
    // This is a snapshot of the balance; a change in coins reaches the button only when the item
    // is shown again.
    if (buyButton) buyButton->interactable = balance >= item.cost;
    ShowShortfall(item.cost);
  }
  engine::GameObject* model = world().Resolve(Model(index));
  if (model == nullptr) {
    // With no model there is no tween to clear the flag, and scrolling would stay locked.
    isTransitioning = false;
    return;
  }
  engine::TweenManager::For(world()).LocalScale(model->transform(), glm::vec3(1.0F),
                                                {.duration = transitionDuration, .ease = engine::Ease::OutBack, .onComplete = [this] { isTransitioning = false; }});
}

void ShopScroller::Scroll(int step) {
  if (isTransitioning || ItemCount() == 0) return;
  if (engine::GameObject* shown = world().Resolve(Model(static_cast<std::size_t>(currentIndex)))) shown->transform().localScale = glm::vec3(0.0F);
  const auto count = static_cast<int>(ItemCount());
  // Adding count before the remainder keeps the index from going negative: with 5 items, stepping
  // back from 0 gives (0 - 1 + 5) % 5 = 4, and stepping on from 4 gives 10 % 5 = 0.
  currentIndex = (currentIndex + step + count) % count;
  ShowCurrent();
}

// Moves only the index and hides the old model; the texts and the new model's pop-up wait for the
// next ShowCurrent. With duplicate names the first match wins.
bool ShopScroller::ShowItem(const std::string& name) {
  for (std::size_t i = 0; i < ItemCount(); ++i) {
    if (Item(i).name != name) continue;
    if (static_cast<std::int32_t>(i) != currentIndex) {
      if (engine::GameObject* shown = world().Resolve(Model(static_cast<std::size_t>(currentIndex)))) shown->transform().localScale = glm::vec3(0.0F);
      currentIndex = static_cast<std::int32_t>(i);
    }
    return true;
  }
  return false;
}

void ShopScroller::ScrollNext() { Scroll(1); }

void ShopScroller::ScrollPrevious() { Scroll(-1); }

void ShopScroller::BuyOrEquipCurrent() {
  if (ItemCount() == 0 || GameManager::instance == nullptr) return;
  const auto index = static_cast<std::size_t>(currentIndex);
  const ShopItemView item = Item(index);
  if (item.isPurchased) {
    if (closePanel) closePanel();
    Equip(item.name);
    return;
  }
  GameManager& game = *GameManager::instance;
  // Checks the balance again, because it may have changed since the button was last set.
  if (game.TotalCoinsCollected() < item.cost) return;
  const std::int32_t remaining = game.TotalCoinsCollected() - item.cost;
  game.TotalCoinsCollected(remaining);
  MarkPurchased(index);
  ShowOwned();
  // Comes last, so whoever hears the announcement finds the coins already taken and the item
  // marked as owned. With 120 coins and a cost of 50, it passes on 70.
  Purchased(item.name, remaining);
}

void ShopScroller::WriteState(nlohmann::ordered_json& state) const {
  state["currentIndex"] = currentIndex;
  state["isTransitioning"] = isTransitioning;
  // An empty list has no current item to describe, so only the two fields above are written.
  if (ItemCount() == 0) return;
  const ShopItemView item = Item(static_cast<std::size_t>(currentIndex));
  state["shownName"] = item.name;
  state["isPurchased"] = item.isPurchased;
  state["buttonLabel"] = buttonLabel ? buttonLabel->text : "";
  state["buyButtonInteractable"] = buyButton && buyButton->interactable;
  state["shortfall"] = shortfallLabel ? shortfallLabel->text : "";
}

}  // namespace game
