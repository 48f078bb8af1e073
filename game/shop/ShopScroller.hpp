#pragma once
// What every shop list shares, whatever its catalogue: one item shown at a time with a pop-up, scrolling
// with wrap-around, and the one button that buys an item the player can afford or equips an owned one.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/ClickBindings.hpp"
#include "engine/ui/Label.hpp"

namespace game {

struct ShopItemView {
  std::string name;
  std::string description;
  std::int32_t cost = 0;
  bool isPurchased = false;
};

class ShopScroller : public engine::Component {
 public:
  static constexpr const char* kConfirmText = "Confirm";
  static constexpr const char* kNotEnoughCoinsText = "Not enough coins";
  // How long a refused press says so under the button before the shortfall comes back.
  static constexpr float kNotEnoughCoinsSeconds = 2.0F;

  float transitionDuration = 0.3F;
  std::int32_t currentIndex = 0;
  bool isTransitioning = false;
  engine::Ref<engine::Label> nameLabel;
  engine::Ref<engine::Label> descriptionLabel;
  engine::Ref<engine::Label> buttonLabel;
  // Under the buy button: how many coins an item out of reach still needs, so that the price's state
  // is told in words, not only by the button's dimming; empty otherwise.
  engine::Ref<engine::Label> shortfallLabel;
  engine::ObjectHandle ringIcon;
  engine::Ref<engine::Button> nextButton;
  engine::Ref<engine::Button> previousButton;
  engine::Ref<engine::Button> buyButton;
  // Closes the shop's panel when an owned item is confirmed; unset while the list has no panel.
  std::function<void()> closePanel;

  void ScrollNext();
  void ScrollPrevious();
  // Makes the item of that name the current one, shown when the panel next shows the list; false
  // when the list has no such item.
  bool ShowItem(const std::string& name);

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  [[nodiscard]] virtual std::size_t ItemCount() const = 0;
  [[nodiscard]] virtual ShopItemView Item(std::size_t index) const = 0;
  [[nodiscard]] virtual engine::ObjectHandle Model(std::size_t index) const = 0;
  virtual void MarkPurchased(std::size_t index) = 0;
  // Saves the equipped name and announces it.
  virtual void Equip(const std::string& name) = 0;
  // Saves the bought name and announces it with the new balance.
  virtual void Purchased(const std::string& name, std::int32_t remainingCoins) = 0;

  // The first-frame building: buttons wired, every model but the first shrunk to nothing, the first shown.
  void Build();
  // Shows the current item: its texts, its price or "Confirm", and its model popping up.
  void ShowCurrent();
  void BuyOrEquipCurrent();
  // A showcase model from its template (an empty object without one), under the scroller's first child.
  engine::GameObject& CreateModel(const engine::Prefab& showcaseModel, const std::string& name);
  [[nodiscard]] static bool IsOwned(const std::string& name, std::int32_t cost, const std::vector<std::string>& purchased);

 protected:
  void OnDestroy() override;

 private:
  void Scroll(int step);
  engine::ClickBindings clicks_;
  void ShowOwned();
  // Out of reach: the shortfall in words under the button.
  void ShowShortfall(std::int32_t cost);
  // A press on the price the player cannot pay: said in words, and the price pulses.
  void RefusePurchase();
  engine::Sequence SayNotEnoughCoins();
};

}  // namespace game
