#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

// A colour laid over an opaque one, by its alpha.
engine::Color Over(engine::Color top, engine::Color below) {
  const auto mix = [&top](float a, float b) { return a * top.a + b * (1.0F - top.a); };
  return {mix(top.r, below.r), mix(top.g, below.g), mix(top.b, below.b), 1.0F};
}

// The contrast ratio of two opaque colours, from their relative luminance in linear light.
float Contrast(engine::Color a, engine::Color b) {
  const auto linear = [](float c) { return c <= 0.04045F ? c / 12.92F : std::pow((c + 0.055F) / 1.055F, 2.4F); };
  const auto luminance = [&linear](engine::Color c) { return 0.2126F * linear(c.r) + 0.7152F * linear(c.g) + 0.0722F * linear(c.b); };
  const float la = luminance(a);
  const float lb = luminance(b);
  return (std::max(la, lb) + 0.05F) / (std::min(la, lb) + 0.05F);
}

// A score sheet's shaded rows carry the players' names in the palette's text colour: in every
// palette they read at a contrast of at least 4.5 to 1 on the glass card over the veil.
TEST(Theme, ATablesShadedRowKeepsItsTypeReadableInEveryPalette) {
  for (const game::ColourPalette choice : {game::ColourPalette::Standard, game::ColourPalette::ColourSafe, game::ColourPalette::HighContrast}) {
    const game::Palette palette = Theme::PaletteFor(choice);
    const engine::Color card = Over(palette.glass, Over(palette.veilBottom, engine::kBlack));
    EXPECT_GE(Contrast(Over(palette.text, Over(palette.rowShade, card)), Over(palette.rowShade, card)), 4.5F) << game::PaletteName(choice);
  }
}

}  // namespace
