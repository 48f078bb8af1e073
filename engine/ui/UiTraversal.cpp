/*
 * Visits UI trees depth first, handing each node its placement and the group and mask state
 * gathered above it. Drawing and pointer queries run the same Walker and differ only in which
 * subtrees it prunes: by alpha for one, by a screen point for the other. The root canvases are
 * collected and sorted anew for each walk.
 */
#include "engine/ui/UiTraversal.hpp"

#include <array>
#include <vector>

#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectMask.hpp"

namespace engine {
namespace {

// Passed by value down the recursion, so what one subtree changes never reaches its siblings. The
// defaults are neutral: they alter nothing.
struct Inherited {
  float alpha = 1.0F;
  bool interactable = true;
  bool blocksRaycasts = true;
  std::optional<UiRect> clip;
};

UiRect Intersect(const UiRect& a, const UiRect& b) {
  UiRect result{glm::max(a.min, b.min), glm::min(a.max, b.max)};
  // Boxes that do not overlap would come out inverted: x ranges 0 to 10 and 20 to 30 give min 20
  // and max 10. Raising max to min leaves an empty box at 20.
  result.max = glm::max(result.max, result.min);
  return result;
}

class Walker {
 public:
  Walker(const UiScreen& screen, bool skipInvisible, std::optional<glm::vec2> point, const std::function<void(const UiNode&)>& visit)
      : screen_(screen), skipInvisible_(skipInvisible), point_(point), visit_(visit) {}

  void WalkCanvas(Canvas& canvas) {
    GameObject& object = canvas.gameObject();
    // Covers the ancestors above the canvas once; from here down, each object's own flag is
    // enough.
    if (!object.activeInHierarchy()) return;
    Walk(object, canvas, PlaceCanvas(canvas, screen_), {});
  }

 private:
  // Called only under an active parent, so the object's own flag is the whole answer.
  void Walk(GameObject& object, const Canvas& canvas, const UiPlacement& placement, Inherited inherited) {
    if (!object.activeSelf() || object.IsBeingDestroyed()) return;
    // A disabled group changes nothing. Alphas multiply, so 0.5 inside 0.5 gives 0.25, while a
    // flag turned off above cannot be turned on again below.
    if (const auto* group = object.GetComponent<CanvasGroup>(); group != nullptr && group->enabled()) {
      inherited.alpha *= group->alpha;
      inherited.interactable = inherited.interactable && group->interactable;
      inherited.blocksRaycasts = inherited.blocksRaycasts && group->blocksRaycasts;
    }
    if (skipInvisible_ && inherited.alpha <= 0.0F) return;
    if (point_ && !inherited.blocksRaycasts) return;
    // Runs before the visit, so a mask clips its own object too. A turned mask clips to its
    // axis-aligned screen box, not to its slanted edges.
    if (const auto* mask = object.GetComponent<RectMask>(); mask != nullptr && mask->enabled()) {
      const UiRect box = placement.ScreenBounds();
      inherited.clip = inherited.clip ? Intersect(*inherited.clip, box) : box;
    }
    // Only the masks are tested, not the element's own rectangle, since children may reach outside
    // their parent. The visitor has to check the rectangle itself.
    if (point_ && inherited.clip && !inherited.clip->Contains(*point_)) return;
    // The node refers to a placement that lives only for this call, so a visitor must copy what it
    // wants to keep.
    visit_(UiNode{object, canvas, placement, inherited.alpha, inherited.interactable, inherited.blocksRaycasts, inherited.clip});
    for (const Transform* child : object.transform().children()) {
      GameObject& childObject = child->gameObject();
      // Hidden children are passed over before they are placed: placing is the walk's main cost.
      if (!childObject.activeSelf() || childObject.IsBeingDestroyed()) continue;
      Walk(childObject, canvas, PlaceChild(placement, childObject, screen_), inherited);
    }
  }

  const UiScreen& screen_;
  bool skipInvisible_;
  std::optional<glm::vec2> point_;
  // Held by reference, like the screen, so both must outlive the walker.
  const std::function<void(const UiNode&)>& visit_;
};

// The root canvases by sorting order, ties in creation order. A scene has a handful, held here
// without an allocation; more than the room here go to the heap.
class RootCanvasesInOrder {
 public:
  explicit RootCanvasesInOrder(const World& world) {
    world.ForEach<Canvas>([this](Canvas& canvas) {
      // Nested canvases are left out: the walk from their root reaches them, and listing them
      // would visit them twice.
      if (RootCanvas(canvas.gameObject()) == &canvas) Add(&canvas);
    });
    // Insertion sort: stable, and in place.
    Canvas** first = begin();
    for (Canvas** at = first + 1; at < end(); ++at) {
      Canvas* const moving = *at;
      Canvas** hole = at;
      // The strict comparison keeps ties in order: with sorting orders 0, 5, 0 the last canvas
      // moves past the 5 and stops behind the first 0.
      for (; hole > first && (*(hole - 1))->sortingOrder > moving->sortingOrder; --hole) *hole = *(hole - 1);
      *hole = moving;
    }
  }

  [[nodiscard]] Canvas** begin() { return spilled_.empty() ? held_.data() : spilled_.data(); }
  [[nodiscard]] Canvas** end() { return begin() + count_; }

 private:
  void Add(Canvas* canvas) {
    if (spilled_.empty() && count_ < held_.size()) {
      held_[count_++] = canvas;
      return;
    }
    // Reached with the array full, so all 32 entries are copied. From then on begin() reads the
    // vector, and count_ covers both cases.
    if (spilled_.empty()) spilled_.assign(held_.begin(), held_.end());
    spilled_.push_back(canvas);
    ++count_;
  }

  std::array<Canvas*, 32> held_{};
  std::vector<Canvas*> spilled_;
  std::size_t count_ = 0;
};

}  // namespace

void VisitUi(const World& world, const UiScreen& screen, bool skipInvisible, const std::function<void(const UiNode&)>& visit) {
  // Without a point, both pointer prunings in Walk are off.
  Walker walker(screen, skipInvisible, std::nullopt, visit);
  RootCanvasesInOrder canvases(world);
  for (Canvas* canvas : canvases) walker.WalkCanvas(*canvas);
}

void VisitUiUnderPoint(const World& world, const UiScreen& screen, glm::vec2 point, const std::function<void(const UiNode&)>& visit) {
  Walker walker(screen, false, point, visit);
  RootCanvasesInOrder canvases(world);
  for (Canvas* canvas : canvases) walker.WalkCanvas(*canvas);
}

}  // namespace engine
