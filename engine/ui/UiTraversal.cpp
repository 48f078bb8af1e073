/*
 * Gathers the root canvases, sorts them, and walks each one's object tree depth first, handing
 * every element it reaches to the callback. Placement and group state flow down the recursion: a
 * child is placed from its parent's placement, and alpha, input flags and clip box are combined
 * level by level. The node given to the callback refers to a placement that lives only as long as
 * the walk of that element, so the callback must not keep it.
 */
#include "engine/ui/UiTraversal.hpp"

#include <algorithm>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectMask.hpp"

namespace engine {
namespace {

// Passed by value at each level, so what a group or mask changes reaches its own subtree but not
// its siblings.
struct Inherited {
  float alpha = 1.0F;
  bool interactable = true;
  bool blocksRaycasts = true;
  std::optional<UiRect> clip;
};

// Boxes that do not overlap give an empty box, not an inverted one: x ranges 0..10 and 20..30 give
// min 20 and max 10, and max is then raised to 20.
UiRect Intersect(const UiRect& a, const UiRect& b) {
  UiRect result{glm::max(a.min, b.min), glm::min(a.max, b.max)};
  result.max = glm::max(result.max, result.min);
  return result;
}

class Walker {
 public:
  Walker(const UiScreen& screen, bool skipInvisible, const std::function<void(const UiNode&)>& visit)
      : screen_(screen), skipInvisible_(skipInvisible), visit_(visit) {}

  void Walk(GameObject& object, const Canvas& canvas, const UiPlacement& placement, Inherited inherited) {
    if (!object.activeInHierarchy() || object.IsBeingDestroyed()) return;
    if (const auto* group = object.GetComponent<CanvasGroup>(); group != nullptr && group->enabled()) {
      inherited.alpha *= group->alpha;
      inherited.interactable = inherited.interactable && group->interactable;
      inherited.blocksRaycasts = inherited.blocksRaycasts && group->blocksRaycasts;
    }
    // Tested after the object's own group is applied: a factor of 0 keeps the product at 0 further
    // down, so the whole subtree can go.
    if (skipInvisible_ && inherited.alpha <= 0.0F) return;
    if (const auto* mask = object.GetComponent<RectMask>(); mask != nullptr && mask->enabled()) {
      const UiRect box = placement.ScreenBounds();
      // The first mask has nothing to intersect with, as no clip means unclipped. Set before the
      // visit, so the mask's own element is clipped too.
      inherited.clip = inherited.clip ? Intersect(*inherited.clip, box) : box;
    }
    visit_(UiNode{object, canvas, placement, inherited.alpha, inherited.interactable, inherited.blocksRaycasts, inherited.clip});
    for (const Transform* child : object.transform().children()) {
      GameObject& childObject = child->gameObject();
      Walk(childObject, canvas, PlaceChild(placement, childObject, screen_), inherited);
    }
  }

 private:
  const UiScreen& screen_;
  bool skipInvisible_;
  const std::function<void(const UiNode&)>& visit_;
};

}  // namespace

void VisitUi(const World& world, const UiScreen& screen, bool skipInvisible, const std::function<void(const UiNode&)>& visit) {
  std::vector<Canvas*> canvases;
  world.ForEach<Canvas>([&canvases](Canvas& canvas) {
    // A canvas under another root is left out here, because the walk of that root's tree already
    // covers its objects.
    if (RootCanvas(canvas.gameObject()) == &canvas) canvases.push_back(&canvas);
  });
  // Must be stable to keep ties in the order ForEach gave them: A(1), B(0), C(1) becomes B, A, C.
  std::stable_sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  Walker walker(screen, skipInvisible, visit);
  for (Canvas* canvas : canvases) walker.Walk(canvas->gameObject(), *canvas, PlaceCanvas(*canvas, screen), {});
}

}  // namespace engine
