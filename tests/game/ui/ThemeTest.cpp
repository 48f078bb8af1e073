#include <gtest/gtest.h>

#include "engine/core/GameObject.hpp"
#include "engine/core/World.hpp"
#include "engine/ui/Shadow.hpp"
#include "game/ui/Theme.hpp"

namespace {

using game::Theme;

// What the builders put on an object decides whether a tap reaches the ball and what the menu draws.
TEST(Theme, ButtonsTakeTapsArtAndLabelsNever) {
  engine::World world;
  const Theme& theme = Theme::Game();
  engine::GameObject& page = world.CreateObject("page");

  engine::Button& glass = theme.Button(page, "glassButton", "Two Players", theme.secondaryButton, {0.5F, 0.3F});
  engine::GameObject& button = glass.gameObject();
  ASSERT_NE(button.GetComponent<engine::Image>(), nullptr);
  EXPECT_TRUE(button.GetComponent<engine::Image>()->raycastTarget);
  EXPECT_EQ(glass.pressedColor, theme.secondaryButton.pressedTint);
  ASSERT_NE(button.GetComponent<engine::Shadow>(), nullptr);
  EXPECT_EQ(button.GetComponent<engine::Shadow>()->color, theme.shadow.color);
  EXPECT_EQ(button.GetComponent<engine::Shadow>()->offset.y, -theme.secondaryButton.surface.shadowDepth);
  // The glass style's edge is a band drawn by a child, which must not swallow the button's taps.
  const engine::Transform* edge = button.transform().Find("edge");
  ASSERT_NE(edge, nullptr);
  const auto* band = edge->gameObject().GetComponent<engine::Image>();
  EXPECT_EQ(band->outlineWidth, theme.secondaryButton.surface.edgeWidth);
  EXPECT_FALSE(band->raycastTarget);
  const engine::Transform* label = button.transform().Find("label");
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->gameObject().GetComponent<engine::Label>()->text, "Two Players");
  EXPECT_EQ(label->gameObject().GetComponent<engine::Label>()->fontSize, theme.type.button);

  // The filled style has no edge, and plain art never takes a tap.
  engine::Button& filled = theme.Button(page, "filledButton", "Single Player", theme.primaryButton, {0.5F, 0.42F});
  EXPECT_EQ(filled.transform().Find("edge"), nullptr);
  engine::GameObject& art = world.CreateObject("art");
  EXPECT_FALSE(theme.Paint(art, theme.hudPanel).raycastTarget);
  EXPECT_EQ(art.GetComponent<engine::Shadow>(), nullptr) << "HUD glass casts no shadow over the field";
}

// The one theme in another palette or text size: the styles made from the palette and the type follow it.
TEST(Theme, UseRemakesTheThemeInThePaletteAndTextSizeAndItsStylesFollow) {
  Theme::Use(game::ColourPalette::ColourSafe, 150);
  const Theme& theme = Theme::Game();
  EXPECT_EQ(theme.palette.accent, Theme::PaletteFor(game::ColourPalette::ColourSafe).accent);
  EXPECT_EQ(theme.primaryButton.surface.top, theme.palette.accent) << "the styles are made from the new palette";
  EXPECT_NE(theme.palette.paperMet, game::Palette{}.paperMet);
  EXPECT_FLOAT_EQ(theme.type.body, game::TypeSizes{}.body * 1.5F);
  EXPECT_FLOAT_EQ(theme.primaryButton.labelSize, game::TypeSizes{}.button * 1.5F);
  Theme::Use(game::ColourPalette::HighContrast, 125);
  EXPECT_EQ(Theme::Game().palette.glassEdge, engine::kWhite);
  EXPECT_FLOAT_EQ(Theme::Game().type.heading, game::TypeSizes{}.heading * 1.25F);
  Theme::Use(game::ColourPalette::Standard, 100);
  EXPECT_EQ(Theme::Game().palette.accent, game::Palette{}.accent);
  EXPECT_FLOAT_EQ(Theme::Game().type.body, game::TypeSizes{}.body);
}

}  // namespace
