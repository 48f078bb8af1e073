/*
 * Turns drag distances into a clamped scroll offset and places the list's items and content
 * rectangle to match. Layout does the placing and measures contentHeight_, which MaxOffset
 * compares with the window's height to bound the offset. A drag changes the offset and lays out at
 * once; LateUpdate lays out again, which picks up items added, hidden or resized elsewhere.
 */
#include "engine/ui/ScrollList.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiLayout.hpp"

namespace engine {

void ScrollList::OnBeginDrag(glm::vec2 /*screenPoint*/) { dragging_ = true; }

void ScrollList::OnDrag(glm::vec2 /*screenPoint*/, glm::vec2 screenDelta) {
  // The pointer moves in pixels but the offset is in canvas units: at 2 pixels per unit, a
  // 30-pixel drag scrolls 15 units.
  const auto placement = Place(gameObject(), EventSystem::For(world()).screen());
  const float pixelsPerUnit = placement ? placement->PixelsPerUnit() : 1.0F;
  // Screen y grows upward: dragging up moves the content up, showing cards further down.
  scrollOffset = std::clamp(scrollOffset + screenDelta.y / std::max(pixelsPerUnit, 1e-4F), 0.0F, MaxOffset());
  Layout();
}

void ScrollList::OnEndDrag(glm::vec2 /*screenPoint*/) { dragging_ = false; }

float ScrollList::ViewHeight() const {
  const auto* rect = gameObject().GetComponent<RectTransform>();
  const auto placement = Place(gameObject(), EventSystem::For(world()).screen());
  if (placement) return placement->rect.size().y;
  return rect != nullptr ? rect->sizeDelta.y : 0.0F;
}

float ScrollList::MaxOffset() const { return std::max(0.0F, contentHeight_ - ViewHeight()); }

void ScrollList::LateUpdate() {
  Layout();
  // Comes after Layout because MaxOffset reads the height just measured; when the list has shrunk,
  // this pulls the offset back.
  scrollOffset = std::clamp(scrollOffset, 0.0F, MaxOffset());
}

void ScrollList::Layout() {
  RectTransform* list = content.Get();
  if (list == nullptr) return;
  float y = padding;
  for (const Transform* child : list->transform().children()) {
    GameObject& item = child->gameObject();
    auto* rect = item.GetComponent<RectTransform>();
    if (rect == nullptr || !item.activeSelf() || item.IsBeingDestroyed()) continue;
    rect->anchorMin.y = rect->anchorMax.y = 1.0F;
    rect->pivot.y = 1.0F;
    rect->anchoredPosition.y = -y;
    y += std::max(rect->sizeDelta.y, 0.0F) + spacing;
  }
  // Two items 100 high with the default gaps stand at -24 and -148 and leave y at 272; swapping
  // the last spacing for the bottom padding gives a height of 272.
  contentHeight_ = y - spacing + padding;
  list->anchorMin = {0.0F, 1.0F};
  list->anchorMax = {1.0F, 1.0F};
  list->pivot = {0.5F, 1.0F};
  list->sizeDelta = {0.0F, contentHeight_};
  list->anchoredPosition.y = scrollOffset;
}

void ScrollList::WriteState(nlohmann::ordered_json& state) const {
  state["scrollOffset"] = scrollOffset;
  state["contentHeight"] = contentHeight_;
  state["isDragging"] = dragging_;
}

}  // namespace engine
