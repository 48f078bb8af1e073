#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/LayoutAudit.hpp"
#include "engine/ui/RectMask.hpp"
#include "UiTestWorld.hpp"

namespace {

using engine::LayoutFaultKind;

std::vector<LayoutFaultKind> Kinds(const engine::test::UiTestWorld& ui) {
  std::vector<LayoutFaultKind> kinds;
  for (const engine::LayoutFault& fault : engine::AuditLayout(ui.world, ui.events.screen())) kinds.push_back(fault.kind);
  return kinds;
}

engine::Label& Text(engine::test::UiTestWorld& ui, const std::string& name, glm::vec2 corner, glm::vec2 size, const std::string& text,
                    engine::GameObject* parent = nullptr) {
  engine::Label& label = ui.Element(name, corner, size, parent).AddComponent<engine::Label>();
  label.text = text;
  label.fontSize = 60.0F;
  label.wrap = false;
  return label;
}

// A one-line title too wide for its pill: kept at its size it overflows; left to fit, it shrinks
// into the box (and so stays on the pill).
TEST(LayoutAudit, ALabelTooWideForItsPillShrinksIntoItUnlessToldToKeepItsSize) {
  for (const float minFitScale : {1.0F, 0.6F}) {
    SCOPED_TRACE(minFitScale);
    engine::test::UiTestWorld ui;
    engine::GameObject& pill = ui.Element("pill", {100, 100}, {400, 90});
    pill.AddComponent<engine::Image>();
    engine::Label& label = Text(ui, "title", {0, 0}, {400, 90}, "Asteroid Shower!!", &pill);
    label.minFitScale = minFitScale;
    ui.Frame();
    const std::vector<LayoutFaultKind> kinds = Kinds(ui);
    if (minFitScale >= 1.0F) {
      EXPECT_EQ(kinds, (std::vector<LayoutFaultKind>{LayoutFaultKind::Overflow, LayoutFaultKind::Overflow})) << "its box and its pill";
    } else {
      EXPECT_TRUE(kinds.empty());
      EXPECT_LE(label.Layout({{0, 0}, {400, 90}}).size.x, 400.5F);
    }
  }
}

// Words wider than a banner still unfolding: left bare they run off it; under the banner's mask
// only what lies inside it is drawn, which is no fault.
TEST(LayoutAudit, WordsCutByTheirBannersMaskDoNotRunOffIt) {
  for (const bool masked : {false, true}) {
    SCOPED_TRACE(masked);
    engine::test::UiTestWorld ui;
    engine::GameObject& banner = ui.Element("banner", {400, 100}, {200, 90});
    banner.AddComponent<engine::Image>();
    if (masked) banner.AddComponent<engine::RectMask>();
    Text(ui, "words", {-400, 0}, {1000, 90}, "Asteroid Shower!!", &banner);
    ui.Frame();
    EXPECT_EQ(Kinds(ui), masked ? std::vector<LayoutFaultKind>{} : std::vector<LayoutFaultKind>{LayoutFaultKind::Overflow});
  }
}

// A text too long to fit even at the smallest size wraps onto more lines instead of running out.
TEST(LayoutAudit, TextTooLongForOneLineAtTheSmallestSizeWraps) {
  engine::test::UiTestWorld ui;
  engine::Label& label = Text(ui, "line", {0, 0}, {300, 200}, "Light as a sea breeze and twice as moody");
  ui.Frame();
  const engine::TextLayoutResult& layout = label.Layout({{0, 0}, {300, 200}});
  EXPECT_GT(layout.lines.size(), 1U);
  EXPECT_LE(layout.size.x, 300.5F);
}

TEST(LayoutAudit, TextsOverEachOtherAndButtonsTooCloseAreFoundOnlyWithinOnePanel) {
  struct Case {
    const char* name;
    float secondX;      // where the second text and button start; the first end at 400
    bool ownPanel;      // the second pair in a panel of its own
    std::vector<LayoutFaultKind> expected;
  };
  const std::vector<Case> cases{
      {"overlapping", 300.0F, false, {LayoutFaultKind::Overlap, LayoutFaultKind::ButtonsTooClose}},
      {"a hair apart", 405.0F, false, {LayoutFaultKind::ButtonsTooClose}},
      {"a finger apart", 430.0F, false, {}},
      {"overlapping, another panel", 300.0F, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::test::UiTestWorld ui;
    engine::GameObject* panel = nullptr;
    if (c.ownPanel) {
      panel = &ui.Element("panel", {0, 0}, {1080, 1920});
      panel->AddComponent<engine::CanvasGroup>();
    }
    Text(ui, "left", {0, 1000}, {400, 80}, "Rematch").alignment = engine::HorizontalAlignment::Right;
    Text(ui, "right", {c.secondX, 1000}, {400, 80}, "Home", panel).alignment = engine::HorizontalAlignment::Left;
    ui.Element("leftButton", {0, 500}, {400, 120}).AddComponent<engine::Button>();
    ui.Element("rightButton", {c.secondX, 500}, {400, 120}, panel).AddComponent<engine::Button>();
    ui.Frame();
    EXPECT_EQ(Kinds(ui), c.expected);
  }
}

}  // namespace
