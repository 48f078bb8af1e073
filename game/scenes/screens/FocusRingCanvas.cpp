/*
 * Builds a canvas that holds nothing but the focus ring. The HUD overload passes its canvas's
 * match share on to the other one, so the ring scales like the screens it marks.
 */
#include "game/scenes/screens/FocusRingCanvas.hpp"

#include "engine/core/GameObject.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/scenes/screens/PrivacyFormPanel.hpp"
#include "game/ui/FocusRing.hpp"
#include "game/ui/Theme.hpp"
#include "game/ui/Layout.hpp"

namespace game::scenes {

void AddFocusRing(engine::World& world, const HudRefs& hud) { AddFocusRing(world, hud.canvas->matchWidthOrHeight); }

void AddFocusRing(engine::World& world, float matchWidthOrHeight) {
  const Theme& theme = Theme::Game();
  engine::GameObject& canvasObject = world.CreateObject("FocusRingCanvas");
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  canvas.matchWidthOrHeight = matchWidthOrHeight;
  // Tied to the privacy form's order, so the ring stays above the form if that constant changes.
  canvas.sortingOrder = PrivacyFormPanel::kSortingOrder + 10;
  engine::GameObject& object = layout::Child(canvasObject, "focusRing");
  // Kept inactive until FocusRing has its image, so it never wakes with the reference unset.
  object.SetActive(false);
  object.AddComponent<engine::RectTransform>();
  // The coin's gold, as a band that reads on glass, on orange and on paper.
  engine::Image& ring = theme.Paint(object, {.top = theme.palette.gold, .bottom = theme.palette.gold});
  ring.outlineWidth = 7.0F;
  object.AddComponent<FocusRing>().ring = world.MakeRef(ring);
  object.SetActive(true);
}

}  // namespace game::scenes
