#include <gtest/gtest.h>

#include "UiTestWorld.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectMask.hpp"

namespace {

using engine::test::UiTestWorld;

TEST(PointerOverUi, OnlyRaycastTargetsUnderBlockingGroupsCount) {
  UiTestWorld ui;
  // A faded full-screen overlay that lets the pointer through (a banner or a tutorial highlight).
  auto& overlay = ui.Panel("overlay");
  auto& overlayGroup = overlay.AddComponent<engine::CanvasGroup>();
  overlayGroup.alpha = 0.0F;
  overlayGroup.blocksRaycasts = false;
  overlay.AddComponent<engine::Image>();
  // A blocking panel with a button-sized image in the top-left corner.
  auto& panel = ui.Panel("panel");
  panel.AddComponent<engine::CanvasGroup>();
  ui.Element("pauseButton", {0, 1720}, {200, 200}, &panel).AddComponent<engine::Image>();
  // Decoration that never takes the pointer.
  ui.Element("decoration", {800, 0}, {280, 200}, &panel).AddComponent<engine::Image>().raycastTarget = false;
  ui.Element("scoreLabel", {400, 1700}, {280, 200}).AddComponent<engine::Label>().text = "12";
  auto& hidden = ui.Element("hidden", {0, 0}, {200, 200}, &panel);
  hidden.AddComponent<engine::Image>();
  hidden.SetActive(false);
  // A wide image clipped by a narrow mask.
  auto& mask = ui.Element("mask", {400, 800}, {100, 100});
  mask.AddComponent<engine::RectMask>();
  ui.Element("wide", {-400, 0}, {900, 100}, &mask).AddComponent<engine::Image>();

  struct Case {
    glm::vec2 point;
    bool over;
    const char* why;
  };
  const Case cases[] = {
      {{100, 1800}, true, "on the pause button"},
      {{540, 400}, false, "only the pass-through overlay is there"},
      {{900, 100}, false, "decoration is no raycast target"},
      {{500, 1800}, false, "labels let the pointer through"},
      {{100, 100}, false, "an inactive element takes nothing"},
      {{450, 850}, true, "inside the mask"},
      {{300, 850}, false, "the masked image's clipped part"},
  };
  for (const Case& c : cases) EXPECT_EQ(ui.events.IsPointerOverGameObject(c.point), c.over) << c.why;

  // A panel faded out but still blocking stops the pointer (as it would in any engine's UI):
  // fading alone does not let taps through.
  overlayGroup.blocksRaycasts = true;
  EXPECT_TRUE(ui.events.IsPointerOverGameObject({540, 400}));
  overlayGroup.blocksRaycasts = false;
  overlayGroup.SetEnabled(false);
  EXPECT_TRUE(ui.events.IsPointerOverGameObject({540, 400})) << "a disabled group no longer lets anything through";
}

TEST(PointerOverUi, FollowsThePointerAndTheTopmostCanvas) {
  UiTestWorld ui;
  EXPECT_FALSE(ui.events.IsPointerOverGameObject()) << "no pointer yet";
  ui.Element("button", {0, 0}, {100, 100}).AddComponent<engine::Image>();
  ui.events.PointerMove({50, 50});
  EXPECT_TRUE(ui.events.IsPointerOverGameObject());
  ui.events.PointerMove({150, 50});
  EXPECT_FALSE(ui.events.IsPointerOverGameObject());

  auto& front = ui.world.CreateObject("FrontCanvas");
  front.AddComponent<engine::Canvas>().sortingOrder = 10;
  auto& cover = ui.world.CreateObject("cover", &front.transform());
  cover.AddComponent<engine::Image>();
  EXPECT_EQ(ui.events.Raycast({50, 50}), &cover) << "the higher sorting order is on top";
}

}  // namespace
