/*
 * Checks where UI elements land on the screen, in pixels counted from the bottom-left corner. Each
 * test builds a small canvas in a fresh world and asks Place for an element's placement on a given
 * UiScreen, then compares its bounds or tests points against it. No frame is run, so the results
 * depend only on the hierarchy, the rect settings and the screen passed in.
 */
#include <gtest/gtest.h>

#include "engine/core/World.hpp"
#include "engine/ui/Canvas.hpp"
#include "engine/ui/RectTransform.hpp"
#include "engine/ui/SafeAreaFit.hpp"
#include "engine/ui/UiLayout.hpp"

namespace {

using engine::UiRect;
using engine::UiScreen;

void ExpectRect(const UiRect& actual, glm::vec2 min, glm::vec2 max, const std::string& what) {
  EXPECT_NEAR(actual.min.x, min.x, 1e-3F) << what;
  EXPECT_NEAR(actual.min.y, min.y, 1e-3F) << what;
  EXPECT_NEAR(actual.max.x, max.x, 1e-3F) << what;
  EXPECT_NEAR(actual.max.y, max.y, 1e-3F) << what;
}

// The scale is in pixels per canvas unit, and the expected corners are in pixels, so the bar's and
// panel's sizes and margins are already multiplied by it.
struct ScreenCase {
  glm::vec2 screen;
  float match;
  float scale;
  // A 400x150 bar hanging 100 units below the top centre, and a panel stretched with 40-unit margins.
  glm::vec2 barMin, barMax, panelMin, panelMax;
};

TEST(UiLayout, AnchorsAndScaleFollowTheScreen) {
  // A match of 0 scales by width and 1 by height: 540 / 1080 gives 0.5, and 2400 / 1920 gives
  // 1.25. In the last case the bar is 500 pixels wide about x = 540, so 290 to 790; its top is
  // 2400 - 125 = 2275 and its bottom 187.5 lower.
  const ScreenCase cases[] = {
      {{540, 960}, 0.0F, 0.5F, {170, 835}, {370, 910}, {20, 20}, {520, 940}},
      {{1080, 2400}, 0.0F, 1.0F, {340, 2150}, {740, 2300}, {40, 40}, {1040, 2360}},
      {{1080, 2400}, 1.0F, 1.25F, {290, 2087.5F}, {790, 2275}, {50, 50}, {1030, 2350}},
  };
  for (const ScreenCase& c : cases) {
    const std::string what = std::to_string(int(c.screen.x)) + "x" + std::to_string(int(c.screen.y)) + " match " + std::to_string(c.match);
    engine::World world;
    auto& root = world.CreateObject("Canvas");
    auto& canvas = root.AddComponent<engine::Canvas>();
    canvas.matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas.ScaleFactor(c.screen), c.scale, 1e-5F) << what;

    auto& bar = world.CreateObject("bar", &root.transform());
    bar.AddComponent<engine::RectTransform>().Anchor({0.5F, 1.0F}, {400, 150}, {0, -100});
    auto& panel = world.CreateObject("panel", &root.transform());
    panel.AddComponent<engine::RectTransform>().Stretch({40, 40}, {40, 40});

    const UiScreen screen = UiScreen::Full(c.screen);
    ExpectRect(engine::Place(bar, screen)->ScreenBounds(), c.barMin, c.barMax, what + " bar");
    ExpectRect(engine::Place(panel, screen)->ScreenBounds(), c.panelMin, c.panelMax, what + " panel");
  }
}

TEST(UiLayout, ChildrenScaleAboutTheirPivotAndMapPointsBack) {
  engine::World world;
  auto& root = world.CreateObject("Canvas");
  root.AddComponent<engine::Canvas>();
  auto& parent = world.CreateObject("parent", &root.transform());
  parent.AddComponent<engine::RectTransform>().Anchor({0.0F, 0.0F}, {200, 200}, {100, 100});
  auto& child = world.CreateObject("child", &parent.transform());
  auto& childRect = child.AddComponent<engine::RectTransform>();
  // Anchor and pivot are both the top-right corner, so the child's corner sits on the parent's at
  // (300, 300) and stays there when scaled. Its 100x50 units shrink to 50x25, leaving 250 to 300
  // across and 275 to 300 up.
  childRect.anchorMin = {1, 1};
  childRect.anchorMax = {1, 1};
  childRect.pivot = {1, 1};
  childRect.sizeDelta = {100, 50};
  child.transform().localScale = {0.5F, 0.5F, 1.0F};

  const UiScreen screen = UiScreen::Full({1080, 1920});
  const auto placement = engine::Place(child, screen);
  ASSERT_TRUE(placement);
  // The parent spans 100..300; the child hangs from its top-right corner at half size.
  ExpectRect(placement->ScreenBounds(), {250, 275}, {300, 300}, "scaled child");
  EXPECT_TRUE(placement->ContainsScreenPoint({260, 290}));
  EXPECT_FALSE(placement->ContainsScreenPoint({240, 290})) << "outside the scaled rectangle though inside the unscaled one";

  // With zero scale a screen point can't be mapped back into the element. The placement itself
  // still exists, and even the pivot point counts as outside.
  child.transform().localScale = glm::vec3(0.0F);
  EXPECT_FALSE(engine::Place(child, screen)->ContainsScreenPoint({300, 300})) << "a squashed element contains nothing";
  EXPECT_FALSE(engine::Place(world.CreateObject("loose"), screen)) << "outside any canvas there is no placement";
}

TEST(UiLayout, SafeAreaKeepsContentClearOfTheNotch) {
  engine::World world;
  auto& root = world.CreateObject("Canvas");
  root.AddComponent<engine::Canvas>();
  auto& safe = world.CreateObject("safe", &root.transform());
  safe.AddComponent<engine::SafeAreaFit>();
  auto& topBar = world.CreateObject("topBar", &safe.transform());
  topBar.AddComponent<engine::RectTransform>().Anchor({0.5F, 1.0F}, {1080, 100});

  // The width matches the canvas at scale 1, so units equal pixels here. The safe area runs from
  // 60 to 2280 in height, and the bar, being a child of it, hangs from 2280 and not from the
  // screen's top.
  UiScreen screen = UiScreen::Full({1080, 2400});
  screen.safeMax.y = 2400 - 120;  // a notch takes the top 120 pixels
  screen.safeMin.y = 60;          // the home indicator the bottom 60
  ExpectRect(engine::Place(safe, screen)->ScreenBounds(), {0, 60}, {1080, 2280}, "safe area");
  ExpectRect(engine::Place(topBar, screen)->ScreenBounds(), {0, 2180}, {1080, 2280}, "bar under the notch");
}

}  // namespace
