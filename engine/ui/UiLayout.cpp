/*
 * Builds a placement by composing affine maps from the root canvas down: the canvas contributes a
 * uniform scale, and each child multiplies its pivot offset, turn and scale onto its parent's map.
 * Rectangles stay in their element's own units, so questions about screen points go through
 * toScreen or its inverse. Place rebuilds the whole chain for one object, whereas a tree walk can
 * hand each parent's placement to PlaceChild and compute every node once.
 */
#include "engine/ui/UiLayout.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat2x2.hpp>
#include <glm/matrix.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/SafeAreaFit.hpp"

namespace engine {
namespace {

constexpr float kFlat = 1e-8F;

// glm takes columns: the first two are where the x and y axes land, the third is the translation.
// A point is therefore scaled, then turned, then moved: with a quarter turn and scale (2, 1), the
// point (1, 0) lands on (0, 2) plus the translation.
glm::mat3 Affine(glm::vec2 translation, float angle, glm::vec2 scale) {
  const float c = std::cos(angle);
  const float s = std::sin(angle);
  return glm::mat3(glm::vec3(c * scale.x, s * scale.x, 0.0F), glm::vec3(-s * scale.y, c * scale.y, 0.0F),
                   glm::vec3(translation, 1.0F));
}

// UI elements turn in the screen plane only, so only the rotation about z counts.
float ScreenPlaneAngle(const glm::quat& rotation) {
  // Most of the UI is not turned; this is asked for every node of every walk.
  if (rotation == glm::quat(1.0F, 0.0F, 0.0F, 0.0F)) return 0.0F;
  const glm::vec3 x = rotation * glm::vec3(1.0F, 0.0F, 0.0F);
  return std::atan2(x.y, x.x);
}

RectTransform::Resolved ResolveChild(const UiRect& parentRect, const GameObject& child, const UiScreen& screen) {
  // Tested before RectTransform, so on an object with both, the safe area decides the rectangle.
  if (child.GetComponent<SafeAreaFit>() != nullptr) {
    // The floor of one pixel avoids a division by zero. The safe area becomes fractions of the
    // screen: 48 to 912 on a height of 960 gives 0.05 to 0.95.
    const glm::vec2 size = glm::max(screen.size, glm::vec2(1.0F));
    return RectTransform::Resolve(parentRect, screen.safeMin / size, screen.safeMax / size, glm::vec2(0.5F), glm::vec2(0.0F),
                                  glm::vec2(0.0F));
  }
  if (const auto* rect = child.GetComponent<RectTransform>()) return rect->Resolve(parentRect);
  return RectTransform::Resolve(parentRect, glm::vec2(0.0F), glm::vec2(1.0F), glm::vec2(0.5F), glm::vec2(0.0F), glm::vec2(0.0F));
}

}  // namespace

glm::vec2 UiPlacement::ToScreen(glm::vec2 local) const { return glm::vec2(toScreen * glm::vec3(local, 1.0F)); }

std::optional<glm::vec2> UiPlacement::ToLocal(glm::vec2 screenPoint) const {
  const glm::mat2 linear{glm::vec2(toScreen[0]), glm::vec2(toScreen[1])};
  const float det = linear[0][0] * linear[1][1] - linear[1][0] * linear[0][1];
  // The determinant is the product of both scales, so 0.00005 on each axis gives 2.5e-9 and
  // already counts as flat.
  if (std::abs(det) < kFlat) return std::nullopt;
  return glm::inverse(linear) * (screenPoint - glm::vec2(toScreen[2]));
}

// The geometric mean of the column lengths, which a rotation leaves unchanged: axis scales of 2
// and 8 give 4, not 5.
float UiPlacement::PixelsPerUnit() const {
  const float x = glm::length(glm::vec2(toScreen[0]));
  const float y = glm::length(glm::vec2(toScreen[1]));
  return std::sqrt(x * y);
}

UiRect UiPlacement::ScreenBounds() const {
  // All four corners are needed because a turn can make any of them the extreme one: a square from
  // -1 to 1 turned by 45 degrees reaches about 1.41 each way.
  const glm::vec2 corners[] = {ToScreen(rect.min), ToScreen({rect.max.x, rect.min.y}), ToScreen(rect.max), ToScreen({rect.min.x, rect.max.y})};
  UiRect bounds{corners[0], corners[0]};
  for (const glm::vec2 corner : corners) {
    bounds.min = glm::min(bounds.min, corner);
    bounds.max = glm::max(bounds.max, corner);
  }
  return bounds;
}

// Testing in local units keeps the hit exact for a turned element, where ScreenBounds would also
// take in the empty corners. A flat element contains no point.
bool UiPlacement::ContainsScreenPoint(glm::vec2 screenPoint) const {
  const auto local = ToLocal(screenPoint);
  return local && rect.Contains(*local);
}

Canvas* RootCanvas(const GameObject& object) {
  Canvas* root = nullptr;
  for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
    // The climb goes on past the first match and overwrites it, so a nested canvas yields to the
    // one furthest up.
    if (auto* canvas = t->gameObject().GetComponent<Canvas>()) root = canvas;
  }
  return root;
}

UiPlacement PlaceCanvas(const Canvas& canvas, const UiScreen& screen) {
  const float scale = canvas.ScaleFactor(screen.size);
  UiPlacement placement;
  placement.toScreen = Affine(glm::vec2(0.0F), 0.0F, glm::vec2(scale));
  placement.rect = {glm::vec2(0.0F), canvas.CanvasSize(screen.size)};
  return placement;
}

UiPlacement PlaceChild(const UiPlacement& parent, const GameObject& child, const UiScreen& screen) {
  const RectTransform::Resolved resolved = ResolveChild(parent.rect, child, screen);
  const Transform& transform = child.transform();
  UiPlacement placement;
  // The parent's map stands on the left, so a local point passes through the child's own map
  // first. The offset comes from the resolved pivot; the transform's local position plays no part.
  placement.toScreen = parent.toScreen * Affine(resolved.pivotPosition, ScreenPlaneAngle(transform.localRotation), glm::vec2(transform.localScale));
  placement.rect = resolved.rect;
  return placement;
}

std::optional<UiPlacement> Place(const GameObject& object, const UiScreen& screen) {
  const Canvas* canvas = RootCanvas(object);
  if (canvas == nullptr) return std::nullopt;
  std::vector<const GameObject*> chain;
  // The unchecked parent() is sound because RootCanvas found this canvas on the same path upwards.
  // The canvas itself stays out of the chain, so for the canvas's own object the chain is empty.
  for (const GameObject* at = &object; at != &canvas->gameObject(); at = &at->transform().parent()->gameObject()) chain.push_back(at);
  UiPlacement placement = PlaceCanvas(*canvas, screen);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) placement = PlaceChild(placement, **it, screen);
  return placement;
}

std::optional<glm::vec2> ScreenPointOf(const GameObject& object, const UiScreen& screen) {
  const auto placement = Place(object, screen);
  if (!placement) return std::nullopt;
  // A child's map sends its local origin to its pivot; for the root canvas the origin is the
  // screen's corner at (0, 0).
  return placement->ToScreen(glm::vec2(0.0F));
}

}  // namespace engine
