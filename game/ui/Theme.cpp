/*
 * Builds the game's colours and type sizes for a chosen palette and text size, and puts them on UI
 * objects. One shared theme serves the game: Use replaces it whole, and Game hands it out by
 * reference. The card, button and header styles are worked out from the palette and type sizes
 * during construction, so changing the palette alone would leave them behind. The builders stack
 * up: Button places a child, paints its surface, lays a label over it and adds the button
 * component last.
 */
#include "game/ui/Theme.hpp"

#include <algorithm>

#include <glm/common.hpp>

#include "engine/core/World.hpp"
#include "engine/ui/Shadow.hpp"
#include "game/ui/Layout.hpp"

namespace game {

namespace {

// Made on the first call, so it is ready whenever it is asked for. Use assigns into this same
// object, so references from Game stay valid and see the new values.
Theme& TheGame() {
  static Theme theme;
  return theme;
}

// Splits 0xRRGGBB into channels from 0 to 1: 0xE69F00 holds 230, 159 and 0, which gives about
// 0.90, 0.62 and 0.
engine::Color Rgb(int hex, float alpha = 1.0F) {
  return {static_cast<float>((hex >> 16) & 0xFF) / 255.0F, static_cast<float>((hex >> 8) & 0xFF) / 255.0F, static_cast<float>(hex & 0xFF) / 255.0F, alpha};
}

// Okabe and Ito's colours, which stay apart for red-green (protan, deutan) and blue-yellow (tritan)
// colour blindness; pairs of states also differ in lightness, which every kind of colour vision keeps.
Palette ColourSafePalette() {
  // Starts from the standard colours, so whatever is not set below, such as the text, glass and
  // ink, keeps its standard value.
  Palette p;
  p.accent = Rgb(0xE69F00);      // orange
  p.accentDeep = Rgb(0xD55E00);  // vermillion
  p.gold = Rgb(0xF0E442);        // yellow
  p.blue = Rgb(0x56B4E9);        // sky blue
  p.blueDeep = Rgb(0x0072B2);    // blue
  p.green = Rgb(0x009E73);       // bluish green, darker than the sky blue
  p.greenDeep = Rgb(0x006B4F);
  p.paperMet = Rgb(0x56B4E9);    // a met card turns sky blue: darker than the cream and of another hue
  p.holdFill = Rgb(0xD55E00, 0.75F);
  p.streakHot = Rgb(0xCC79A7);   // reddish purple
  p.streakBlaze = Rgb(0x0072B2);
  return p;
}

// White on black glass, solid edges; the orange deep enough for white type on it, a strong yellow.
Palette HighContrastPalette() {
  Palette p;
  p.softText = engine::kWhite;
  p.accent = Rgb(0xB34700);
  p.accentDeep = Rgb(0x802E00);
  p.gold = Rgb(0xFFE000);
  p.blue = Rgb(0x0033CC);
  p.blueDeep = Rgb(0x001F80);
  p.green = Rgb(0x006600);
  p.greenDeep = Rgb(0x003D00);
  p.hudGlass = Rgb(0x000000, 0.85F);
  p.glass = Rgb(0x000000, 0.92F);
  p.glassEdge = engine::kWhite;
  p.veilTop = Rgb(0x000000, 0.8F);
  p.veilBottom = Rgb(0x000000, 0.92F);
  p.panelVeil = Rgb(0x000000, 0.96F);
  p.guide = engine::kWhite;
  p.paperMet = Rgb(0xFFE000);
  // The standard soft ink is see-through at 0.62 alpha; here it is as solid as the main ink.
  p.softInk = p.ink;
  p.labelBacking = Rgb(0x000000, 0.85F);
  return p;
}

}  // namespace

// The palette, type and shadow members are declared before the styles, so they are set by the time
// the styles' default initialisers read them. Declaring them later would make those initialisers
// read unset members.
Theme::Theme(Palette palette, FieldPalette field, TypeSizes type) : palette(palette), field(field), type(type) {}

const Theme& Theme::Game() { return TheGame(); }

void Theme::Use(ColourPalette palette, std::int32_t textSizePercent) {
  TheGame() = Theme(PaletteFor(palette), FieldFor(palette), TypeAt(textSizePercent));
}

Palette Theme::PaletteFor(ColourPalette palette) {
  switch (palette) {
    case ColourPalette::ColourSafe: return ColourSafePalette();
    case ColourPalette::HighContrast: return HighContrastPalette();
    case ColourPalette::Standard: break;
  }
  // Standard ends up here and gets the defaults written in Palette.
  return {};
}

FieldPalette Theme::FieldFor(ColourPalette palette) {
  FieldPalette field;
  if (palette == ColourPalette::Standard) return field;
  // The goal's confetti in three colours any eye tells apart.
  field.confettiOrange = Rgb(0xE69F00);
  field.confettiBlue = Rgb(0x56B4E9);
  field.confettiGold = Rgb(0xF0E442);
  return field;
}

TypeSizes Theme::TypeAt(std::int32_t textSizePercent) {
  // Values outside 100 to 150 are pulled to the nearer end, so type never gets smaller than its
  // designed size. At 125 the scale is 1.25 and the display size goes from 180 to 225.
  const float scale = static_cast<float>(std::clamp(textSizePercent, 100, 150)) / 100.0F;
  TypeSizes type;
  // The sizes are listed by hand: one added to TypeSizes but not here would stay unscaled.
  for (float* size : {&type.display, &type.title, &type.callout, &type.badge, &type.dial, &type.button, &type.cardTitle, &type.heading,
                      &type.subtitle, &type.readout, &type.banner, &type.body, &type.caption}) {
    *size *= scale;
  }
  return type;
}

engine::Label& Theme::Text(engine::GameObject& object, const std::string& text, float size, engine::Color color) const {
  auto& label = object.AddComponent<engine::Label>();
  label.text = text;
  label.fontSize = size;
  label.color = color;
  label.wrap = false;
  return label;
}

void Theme::Shadow(engine::GameObject& object, float depth) const {
  auto& drop = object.AddComponent<engine::Shadow>();
  drop.color = shadow.color;
  // Canvas y grows upwards, so a negative offset drops the shadow below the object.
  drop.offset = {0.0F, -depth};
}

engine::Image& Theme::Paint(engine::GameObject& object, const SurfaceStyle& style, bool takesTaps) const {
  auto& image = object.AddComponent<engine::Image>();
  image.color = style.top;
  image.bottomColor = style.bottom;
  image.cornerRadius = style.cornerRadius;
  image.raycastTarget = takesTaps;
  if (style.edgeWidth > 0.0F) {
    engine::GameObject& edge = layout::Child(object, "edge");
    layout::Fill(edge);
    // The edge's own style leaves edgeWidth and shadowDepth at zero, so this call to Paint goes no
    // deeper. It also takes no taps, leaving them to the surface.
    Paint(edge, {.top = style.edge, .bottom = style.edge, .cornerRadius = style.cornerRadius}).outlineWidth = style.edgeWidth;
  }
  if (style.shadowDepth > 0.0F) Shadow(object, style.shadowDepth);
  return image;
}

engine::Button& Theme::MakeButton(engine::GameObject& object, const ButtonStyle& style) const {
  auto& button = object.AddComponent<engine::Button>();
  button.pressedColor = style.pressedTint;
  return button;
}

engine::Button& Theme::Button(engine::GameObject& parent, const std::string& name, const std::string& text, const ButtonStyle& style,
                              glm::vec2 anchor) const {
  engine::GameObject& object = layout::Child(parent, name);
  layout::Place(object, anchor, style.size);
  Paint(object, style.surface, true);
  engine::GameObject& label = layout::Child(object, "label");
  layout::Fill(label);
  Text(label, text, style.labelSize, style.labelColor);
  return MakeButton(object, style);
}

engine::Label& Theme::Header(engine::GameObject& parent, const std::string& name, const std::string& text, glm::vec2 anchor) const {
  engine::GameObject& object = layout::Child(parent, name);
  layout::Place(object, anchor, header.size);
  return Text(object, text, header.textSize, header.textColor);
}

engine::Color Darker(engine::Color color, float factor) { return {color.r * factor, color.g * factor, color.b * factor, color.a}; }

// Meant for factors above 1: a channel of 0.8 at factor 1.5 would be 1.2 and stops at 1.
engine::Color Lighter(engine::Color color, float factor) { return glm::min(Darker(color, factor), glm::vec4(1.0F)); }

}  // namespace game
