#include "engine/ui/KeyboardFocus.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Gamepad.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiTraversal.hpp"

namespace engine {
namespace {

// How much a sideways offset weighs against the distance along the move, so the button straight
// ahead wins over a nearer one off to the side.
constexpr float kSidewaysWeight = 2.0F;

glm::vec2 Direction(KeyboardFocus::Move move) {
  switch (move) {
    case KeyboardFocus::Move::Left: return {-1.0F, 0.0F};
    case KeyboardFocus::Move::Right: return {1.0F, 0.0F};
    case KeyboardFocus::Move::Up: return {0.0F, 1.0F};
    case KeyboardFocus::Move::Down: return {0.0F, -1.0F};
    case KeyboardFocus::Move::Next: break;
  }
  return glm::vec2(0.0F);
}

// Same row when the centres are closer in height than half the lower button.
bool ReadsBefore(const KeyboardFocus::Reachable& a, const KeyboardFocus::Reachable& b) {
  const float rowHeight = std::min(a.bounds.max.y - a.bounds.min.y, b.bounds.max.y - b.bounds.min.y) * 0.5F;
  const glm::vec2 ca = a.bounds.center();
  const glm::vec2 cb = b.bounds.center();
  if (std::abs(ca.y - cb.y) > rowHeight) return ca.y > cb.y;
  return ca.x < cb.x;
}

// A switched-off button whose page answers a press on it (saying why nothing happened) stays in
// reach, so Enter gets the same answer a tap does; one nobody answers for is skipped.
bool TakesKeys(const Button& button) {
  return button.IsInteractable() || (button.IsRefusing() && button.onRefused.SubscriberCount() > 0);
}

bool IsOrUnder(const GameObject* hit, const GameObject& object) {
  for (const Transform* t = hit != nullptr ? &hit->transform() : nullptr; t != nullptr; t = t->parent()) {
    if (&t->gameObject() == &object) return true;
    // A button nearer the element hit takes the press.
    if (const auto* button = t->gameObject().GetComponent<Button>(); button != nullptr && button->enabled()) return false;
  }
  return false;
}

}  // namespace

KeyboardFocus& KeyboardFocus::For(World& world) {
  if (auto* focus = world.FindSystem<KeyboardFocus>()) return *focus;
  return world.AddSystem<KeyboardFocus>(world);
}

void KeyboardFocus::SetActive(bool active) {
  active_ = active;
  if (!active) Clear();
}

void KeyboardFocus::OnPostUpdate(float /*dt*/, float /*realDt*/) {
  const auto* input = world_->FindSystem<Input>();
  if (!active_ || input == nullptr) return;
  const auto* pad = world_->FindSystem<Gamepad>();
  // The side arrows and the pad's shoulders also tap the screen's sides (the ball's controls); those
  // taps are not the pointer's.
  const bool arrowTap = input->GetKeyDown(Key::Left) || input->GetKeyDown(Key::Right) || (pad != nullptr && pad->kickedThisFrame());
  if (input->pointer().wasPressedThisFrame && !arrowTap) {
    Clear();
    return;
  }
  // Typing into a field keeps its keys.
  if (EventSystem::For(*world_).focused() != nullptr) return;
  const std::pair<Key, Move> moves[] = {{Key::Tab, Move::Next}, {Key::Left, Move::Left}, {Key::Right, Move::Right}, {Key::Up, Move::Up},
                                        {Key::Down, Move::Down}};
  for (const auto& [key, move] : moves) {
    if (input->GetKeyDown(key)) MoveFocus(move);
  }
  if (input->GetKeyDown(Key::Enter) || input->GetKeyDown(Key::Space)) PressFocused();
  if (pad != nullptr) FollowPad(*pad);
}

void KeyboardFocus::FollowPad(const Gamepad& pad) {
  const std::pair<PadButton, Move> steps[] = {{PadButton::Left, Move::Left}, {PadButton::Right, Move::Right}, {PadButton::Up, Move::Up},
                                              {PadButton::Down, Move::Down}};
  for (const auto& [direction, move] : steps) {
    if (pad.StepDown(direction)) MoveFocus(move);
  }
  if (pad.GetButtonDown(PadButton::A)) PressFocused();
}

std::vector<KeyboardFocus::Reachable> KeyboardFocus::ReachableButtons() const {
  std::vector<Reachable> found;
  // Faded-out pages are skipped: what cannot be seen is not offered.
  VisitUi(*world_, EventSystem::For(*world_).screen(), true, [&](const UiNode& node) {
    auto* button = node.object.GetComponent<Button>();
    if (button == nullptr || !button->enabled() || !node.interactable || !TakesKeys(*button)) return;
    const UiRect bounds = node.placement.ScreenBounds();
    if (Reaches(*button, bounds)) found.push_back({button, bounds});
  });
  std::stable_sort(found.begin(), found.end(), ReadsBefore);
  return found;
}

bool KeyboardFocus::Reaches(const Button& button, const UiRect& bounds) const {
  return IsOrUnder(EventSystem::For(*world_).Raycast(bounds.center()), button.gameObject());
}

std::optional<KeyboardFocus::Reachable> KeyboardFocus::focused() const {
  Button* button = focused_.Get();
  if (button == nullptr || !TakesKeys(*button)) return std::nullopt;
  const auto placement = Place(button->gameObject(), EventSystem::For(*world_).screen());
  if (!placement) return std::nullopt;
  const UiRect bounds = placement->ScreenBounds();
  if (!Reaches(*button, bounds)) return std::nullopt;
  return Reachable{button, bounds};
}

void KeyboardFocus::MoveFocus(Move move) {
  const std::vector<Reachable> buttons = ReachableButtons();
  if (buttons.empty()) {
    Clear();
    return;
  }
  const auto current = std::find_if(buttons.begin(), buttons.end(), [&](const Reachable& r) { return r.button == focused_.Get(); });
  if (current == buttons.end()) {
    focused_ = world_->MakeRef(*buttons.front().button);
    return;
  }
  const glm::vec2 direction = Direction(move);
  const Reachable* best = nullptr;
  float bestScore = std::numeric_limits<float>::max();
  if (move != Move::Next) {
    for (const Reachable& candidate : buttons) {
      const glm::vec2 offset = candidate.bounds.center() - current->bounds.center();
      const float along = glm::dot(offset, direction);
      if (candidate.button == current->button || along < 1.0F) continue;
      const float score = along + kSidewaysWeight * glm::length(offset - along * direction);
      if (score < bestScore) {
        bestScore = score;
        best = &candidate;
      }
    }
  }
  if (best == nullptr) {
    // On in reading order, round from the last to the first; Left and Up go back.
    const bool back = move == Move::Left || move == Move::Up;
    const auto index = static_cast<std::ptrdiff_t>(current - buttons.begin());
    const auto count = static_cast<std::ptrdiff_t>(buttons.size());
    best = &buttons[static_cast<std::size_t>((index + (back ? count - 1 : 1)) % count)];
  }
  focused_ = world_->MakeRef(*best->button);
}

bool KeyboardFocus::PressFocused() {
  const auto target = focused();
  if (!target) return false;
  return target->button->Click();
}

}  // namespace engine
