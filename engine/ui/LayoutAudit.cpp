#include "engine/ui/LayoutAudit.hpp"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include <fmt/format.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/UiTraversal.hpp"

namespace engine {
namespace {

// Anti-aliased edges and rounding may touch by a pixel without anyone seeing it.
constexpr float kTouchTolerance = 1.0F;

struct Drawn {
  const GameObject* object = nullptr;
  const GameObject* panel = nullptr;  // the nearest enclosing canvas group, or the canvas
  UiRect box;                         // screen pixels: a text's ink, a button's rectangle
  float pixelsPerCanvasUnit = 1.0F;
  std::string text;
};

const GameObject* PanelOf(const GameObject& object) {
  const GameObject* panel = &object;
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    panel = &t->gameObject();
    if (panel->GetComponent<CanvasGroup>() != nullptr || panel->GetComponent<Canvas>() != nullptr) return panel;
  }
  return panel;
}

// The nearest enclosing object that draws an image: the pill, card or panel a text sits on.
const GameObject* BackingOf(const GameObject& object) {
  for (const Transform* t = object.transform().parent(); t != nullptr; t = t->parent()) {
    if (t->gameObject().GetComponent<Image>() != nullptr) return &t->gameObject();
  }
  return nullptr;
}

bool IsAncestor(const GameObject& ancestor, const GameObject& object) {
  for (const Transform* t = object.transform().parent(); t != nullptr; t = t->parent()) {
    if (&t->gameObject() == &ancestor) return true;
  }
  return false;
}

bool Related(const Drawn& a, const Drawn& b) { return a.object == b.object || IsAncestor(*a.object, *b.object) || IsAncestor(*b.object, *a.object); }

UiRect ScreenBox(const UiPlacement& placement, const UiRect& local) {
  return UiPlacement{placement.toScreen, local}.ScreenBounds();
}

// The band the text's lines take, in the label's own units. The top and bottom of a line's band
// (the font's leading and the room for descenders) seldom hold ink, so a share of each is left out.
UiRect InkBox(const TextLayoutResult& layout) {
  constexpr float kBlankShare = 0.15F;
  const float topBlank = kBlankShare * layout.lines.front().height;
  const float bottomBlank = kBlankShare * layout.lines.back().height;
  UiRect box{{layout.lines.front().left, layout.lines.back().top - layout.lines.back().height + bottomBlank},
             {layout.lines.front().left + layout.lines.front().width, layout.lines.front().top - topBlank}};
  for (const TextLine& line : layout.lines) {
    box.min.x = std::min(box.min.x, line.left);
    box.max.x = std::max(box.max.x, line.left + line.width);
  }
  return box;
}

// How far apart two boxes are (negative when they overlap), along the axis they are furthest apart on.
float Gap(const UiRect& a, const UiRect& b) {
  const float dx = std::max(a.min.x - b.max.x, b.min.x - a.max.x);
  const float dy = std::max(a.min.y - b.max.y, b.min.y - a.max.y);
  return std::max(dx, dy);
}

bool Inside(const UiRect& inner, const UiRect& outer) {
  return inner.min.x >= outer.min.x - kTouchTolerance && inner.max.x <= outer.max.x + kTouchTolerance &&
         inner.min.y >= outer.min.y - kTouchTolerance && inner.max.y <= outer.max.y + kTouchTolerance;
}

bool HasArea(const UiRect& box) { return box.size().x > kTouchTolerance && box.size().y > kTouchTolerance; }

// What a mask above leaves of a text is what the player sees of it; a text masked away whole (a
// card scrolled out of its list) is still held to its layout.
UiRect ClipTo(const UiRect& box, const std::optional<UiRect>& clip) {
  if (!clip) return box;
  const UiRect kept{glm::max(box.min, clip->min), glm::min(box.max, clip->max)};
  return kept.max.x > kept.min.x && kept.max.y > kept.min.y ? kept : box;
}

bool IsBlank(const std::string& text) { return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\n'; }); }

// The images drawn before a text under the same parent: one under the text's centre is its backing
// (a pill behind a score) and must hold it; any other (an icon, a badge) must stay clear of it.
void CheckDrawnSiblings(const GameObject& text, const UiRect& ink, glm::vec2 centre, const std::unordered_map<const GameObject*, UiRect>& drawnImages,
                        std::vector<LayoutFault>& faults) {
  const Transform* parent = text.transform().parent();
  if (parent == nullptr) return;
  const std::string& shown = text.GetComponent<Label>()->text;
  for (const Transform* sibling : parent->children()) {
    const GameObject& other = sibling->gameObject();
    if (&other == &text) return;
    const auto found = drawnImages.find(&other);
    if (found == drawnImages.end()) continue;
    const UiRect& box = found->second;
    if (box.Contains(centre)) {
      if (!Inside(ink, box)) faults.push_back({LayoutFaultKind::Overflow, text.Path(), other.Path(), shown});
    } else if (Gap(ink, box) < -kTouchTolerance) {
      faults.push_back({LayoutFaultKind::Overlap, text.Path(), other.Path(), shown});
    }
  }
}

}  // namespace

std::string LayoutFault::Describe() const {
  switch (kind) {
    case LayoutFaultKind::Overflow:
      return second.empty() ? fmt::format("text \"{}\" overflows {}", text, first) : fmt::format("text \"{}\" of {} runs off its backing {}", text, first, second);
    case LayoutFaultKind::Overlap: return fmt::format("text \"{}\" of {} overlaps {}", text, first, second);
    case LayoutFaultKind::ButtonsTooClose: return fmt::format("buttons {} and {} are closer than a finger's gap", first, second);
  }
  return {};
}

std::vector<LayoutFault> AuditLayout(const World& world, const UiScreen& screen, float fingerGap) {
  std::vector<LayoutFault> faults;
  std::vector<Drawn> texts;
  std::vector<Drawn> buttons;
  std::unordered_map<const GameObject*, UiRect> drawnBoxes;  // the images drawn so far
  VisitUi(world, screen, true, [&](const UiNode& node) {
    if (node.alpha <= 0.0F) return;
    const float scale = node.canvas.ScaleFactor(screen.size);
    if (node.object.GetComponent<Image>() != nullptr) drawnBoxes[&node.object] = node.placement.ScreenBounds();
    if (auto* label = node.object.GetComponent<Label>(); label != nullptr && label->IsVisible() && !IsBlank(label->text)) {
      const TextLayoutResult& layout = label->Layout(node.placement.rect);
      if (layout.lines.empty()) return;
      if (!TextFits(layout, node.placement.rect)) faults.push_back({LayoutFaultKind::Overflow, node.object.Path(), {}, label->text});
      const UiRect ink = ClipTo(ScreenBox(node.placement, InkBox(layout)), node.clip);
      const glm::vec2 centre = node.placement.ScreenBounds().center();
      const GameObject* backing = BackingOf(node.object);
      // A caption hung outside the shape it belongs to (its box centred off it) is placed so on purpose.
      const auto found = drawnBoxes.find(backing);
      if (backing != nullptr && found != drawnBoxes.end() && found->second.Contains(centre) && !Inside(ink, found->second)) {
        faults.push_back({LayoutFaultKind::Overflow, node.object.Path(), backing->Path(), label->text});
      }
      CheckDrawnSiblings(node.object, ink, centre, drawnBoxes, faults);
      texts.push_back({&node.object, PanelOf(node.object), ink, scale, label->text});
    }
    if (auto* button = node.object.GetComponent<Button>(); button != nullptr && button->IsInteractable() && node.interactable) {
      const UiRect box = node.placement.ScreenBounds();
      if (HasArea(box)) buttons.push_back({&node.object, PanelOf(node.object), box, scale, {}});
    }
  });
  for (std::size_t i = 0; i < texts.size(); ++i) {
    for (std::size_t j = i + 1; j < texts.size(); ++j) {
      const Drawn& a = texts[i];
      const Drawn& b = texts[j];
      if (a.panel != b.panel || Related(a, b) || Gap(a.box, b.box) >= -kTouchTolerance) continue;
      faults.push_back({LayoutFaultKind::Overlap, a.object->Path(), b.object->Path(), a.text});
    }
  }
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    for (std::size_t j = i + 1; j < buttons.size(); ++j) {
      const Drawn& a = buttons[i];
      const Drawn& b = buttons[j];
      if (a.panel != b.panel || Related(a, b) || Gap(a.box, b.box) >= fingerGap * a.pixelsPerCanvasUnit) continue;
      faults.push_back({LayoutFaultKind::ButtonsTooClose, a.object->Path(), b.object->Path(), {}});
    }
  }
  return faults;
}

}  // namespace engine
