/*
 * Draws a ring around the button that has keyboard focus and decides when the keyboard may move
 * that focus. Each LateUpdate first gives the keys to the menus or to the ball, then converts the
 * focused button's bounds into this canvas's units and fits the ring's position, size and rounding
 * to them. Without a focused button the image is switched off.
 */
#include "game/ui/FocusRing.hpp"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/KeyboardFocus.hpp"
#include "engine/ui/UiLayout.hpp"
#include "game/core/GameManager.hpp"
#include "game/save/SaveManager.hpp"

namespace game {

void FocusRing::Awake() {
  if (!ring) {
    if (auto* image = gameObject().GetComponent<engine::Image>()) ring = world().MakeRef(*image);
  }
  if (auto* image = ring.Get()) image->SetEnabled(false);
}

// LateUpdate no longer runs while this is disabled, so keyboard focus is released here.
void FocusRing::OnDisable() {
  if (auto* keyboard = world().FindSystem<engine::KeyboardFocus>()) keyboard->SetActive(false);
}

void FocusRing::LateUpdate() {
  engine::Image* image = ring.Get();
  auto* rect = gameObject().GetComponent<engine::RectTransform>();
  const engine::Canvas* canvas = engine::RootCanvas(gameObject());
  if (image == nullptr || rect == nullptr || canvas == nullptr) return;
  // While the ball is in play its keys are the ball's: the side arrows tap.
  const GameManager* game = GameManager::instance;
  const bool playing = game != nullptr && !game->isGameOver && !game->isGamePaused;
  engine::KeyboardFocus& keyboard = engine::KeyboardFocus::For(world());
  // Equal values mean the keyboard is in the wrong state, so SetActive is called only on a change.
  if (keyboard.active() == playing) keyboard.SetActive(!playing);
  const auto focus = keyboard.focused();
  image->SetEnabled(focus.has_value());
  if (!focus) return;
  const engine::UiScreen& screen = engine::EventSystem::For(world()).screen();
  // The floor keeps the divisions below from dividing by zero.
  const float scale = std::max(canvas->ScaleFactor(screen.size), 1e-4F);
  const glm::vec2 size = focus->bounds.size() / scale;
  // With anchors and pivot at the zero corner, position and size can be set straight from the
  // bounds. At scale 2, a 200 by 100 button at (40, 60) becomes 100 by 50 at (20, 30), before the
  // outset is added.
  rect->anchorMin = rect->anchorMax = rect->pivot = glm::vec2(0.0F);
  rect->anchoredPosition = focus->bounds.min / scale - glm::vec2(kOutset);
  rect->sizeDelta = size + glm::vec2(2.0F * kOutset);
  // The button's own rounding, measured in this canvas, grown by the gap.
  float radius = 0.0F;
  if (const auto* surface = focus->button->gameObject().GetComponent<engine::Image>()) {
    const auto placement = engine::Place(focus->button->gameObject(), screen);
    const float buttonScale = placement ? placement->PixelsPerUnit() : scale;
    // A radius of 10 on a button drawn at scale 3 is 30 pixels, or 15 units in a canvas at scale
    // 2, plus the outset.
    radius = surface->cornerRadius * buttonScale / scale + kOutset;
  }
  // A radius beyond half the shorter side would not fit the ring.
  image->cornerRadius = std::min(radius, std::min(rect->sizeDelta.x, rect->sizeDelta.y) * 0.5F);
  // Unscaled time drives the pulse, so it does not depend on the game's time scale. Alpha swings
  // between 0.6 and 1.
  const auto pulse = static_cast<float>(std::sin(time().unscaledTime * glm::two_pi<double>() * kPulsesPerSecond));
  image->tint.a = SaveManager::IsMotionReduced() ? 1.0F : 0.8F + 0.2F * pulse;
}

void FocusRing::WriteState(nlohmann::ordered_json& state) const {
  const auto* keyboard = world().FindSystem<engine::KeyboardFocus>();
  const auto focus = keyboard != nullptr ? keyboard->focused() : std::nullopt;
  state["focusedButton"] = focus ? nlohmann::ordered_json(focus->button->gameObject().name()) : nlohmann::ordered_json(nullptr);
}

}  // namespace game
