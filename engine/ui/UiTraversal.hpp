#pragma once
// Walks every visible UI element in drawing order: canvases by sorting order (ties in creation
// order), each tree parents first, children in order, so later elements draw over earlier ones.
// Drawing and the pointer tests share it, so what the pointer hits is what the player sees.
#include <functional>
#include <optional>

#include "engine/ui/UiLayout.hpp"

namespace engine {

class Canvas;
class GameObject;
class World;

struct UiNode {
  GameObject& object;
  const Canvas& canvas;
  const UiPlacement& placement;
  float alpha = 1.0F;            // every enclosing group's alpha multiplied
  bool interactable = true;      // every enclosing group takes input
  bool blocksRaycasts = true;    // every enclosing group stops the pointer
  std::optional<UiRect> clip;    // screen box from the masks above, when there are any
};

// Subtrees under an inactive object are skipped; so are those under a group faded to 0 when
// `skipInvisible` is set (drawing does, the pointer does not: a faded panel may still block).
void VisitUi(const World& world, const UiScreen& screen, bool skipInvisible, const std::function<void(const UiNode&)>& visit);
// The same walk for a pointer at a screen point: it leaves out the subtrees that cannot take it, those
// under a group that lets the pointer through and those clipped away from the point.
void VisitUiUnderPoint(const World& world, const UiScreen& screen, glm::vec2 point, const std::function<void(const UiNode&)>& visit);

}  // namespace engine
