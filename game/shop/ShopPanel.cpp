/*
 * Opens and closes a shop's panel by moving four things together: the header, the backdrop, the
 * panel's alpha-and-input group and the showcase models. Awake puts everything in the closed
 * state, Start wires the two buttons, and Open and Close then run the same steps in opposite
 * directions. The backdrop, showcase and input switch at once, while the fade and the slide take
 * kSeconds.
 */
#include "game/shop/ShopPanel.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/UiTweens.hpp"

namespace game {

void ShopPanel::Awake() {
  if (header_Rect) header_Rect->anchoredPosition.x = -ScreenWidth();
  if (auto* group = gameObject().GetComponent<engine::CanvasGroup>()) {
    cg_Inventory = world().MakeRef(*group);
    group->alpha = 0.0F;
    group->interactable = group->blocksRaycasts = false;
  }
  ShowShowcase(false);
  if (engine::GameObject* backdrop = world().Resolve(bgPanel)) backdrop->SetActive(false);
}

void ShopPanel::Start() {
  clicks_.Add(openButton, [this] { Open(); });
  clicks_.Add(closeButton, [this] { Close(); });
}

void ShopPanel::OnDestroy() { clicks_.Clear(); }

// Without an Input system the width is 0, so the header's closed position equals its open one.
float ShopPanel::ScreenWidth() const {
  const auto* input = world().FindSystem<engine::Input>();
  return input != nullptr ? static_cast<float>(input->screenSize().x) : 0.0F;
}

void ShopPanel::ShowShowcase(bool shown) const {
  const engine::GameObject* scroller = world().Resolve(modelScroller);
  if (scroller == nullptr || scroller->transform().children().empty()) return;
  scroller->transform().children().front()->gameObject().SetActive(shown);
}

// Slides from wherever the header is now, so a half-finished slide continues without a jump: from
// -1080 to 0, t = 0.5 gives -540.
void ShopPanel::SlideHeader(float x) {
  auto* rect = header_Rect.Get();
  if (rect == nullptr) return;
  const float from = rect->anchoredPosition.x;
  engine::TweenManager::For(world()).Start({.duration = kSeconds, .ease = engine::Ease::OutQuint, .id = std::string(kTweenId) + "Slide", .guard = rect->gameObject().handle()},
                                           nullptr, [rect, from, x](float t) { rect->anchoredPosition.x = from + (x - from) * t; });
}

void ShopPanel::Open() {
  if (engine::GameObject* backdrop = world().Resolve(bgPanel)) backdrop->SetActive(true);
  // Drops a fade still running, which would otherwise pull alpha the other way.
  engine::TweenManager::For(world()).Kill(kTweenId);
  if (auto* group = cg_Inventory.Get()) {
    engine::ui::FadeGroup(*group, 1.0F, {.duration = kSeconds, .id = kTweenId});
    group->interactable = group->blocksRaycasts = true;
  }
  ShowShowcase(true);
  SlideHeader(0.0F);
  isOpen_ = true;
  // Runs after the showcase is active and isOpen_ is set, so the callback sees an open panel.
  if (refreshList) refreshList();
  if (onToggled) onToggled(true);
}

void ShopPanel::Close() {
  if (engine::GameObject* backdrop = world().Resolve(bgPanel)) backdrop->SetActive(false);
  engine::TweenManager::For(world()).Kill(kTweenId);
  if (auto* group = cg_Inventory.Get()) {
    engine::ui::FadeGroup(*group, 0.0F, {.duration = kSeconds, .id = kTweenId});
    // Input goes off before the fade ends, so a vanishing panel takes no clicks.
    group->interactable = group->blocksRaycasts = false;
  }
  ShowShowcase(false);
  SlideHeader(-ScreenWidth());
  isOpen_ = false;
  if (onToggled) onToggled(false);
}

void ShopPanel::WriteState(nlohmann::ordered_json& state) const { state["isOpen"] = isOpen_; }

}  // namespace game
