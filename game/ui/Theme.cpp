/*
 * Builds styled UI pieces by adding components to game objects from style values. Button and
 * Header create and place a child object, then hand it to the smaller helpers Paint, Text and
 * MakeButton, which work on whatever object they are given. The references returned are to the
 * added components, so callers can adjust them further.
 */
#include "game/ui/Theme.hpp"

#include <glm/common.hpp>

#include "engine/core/World.hpp"
#include "engine/ui/Shadow.hpp"
#include "game/ui/UiLayout.hpp"

namespace game {

const Theme& Theme::Game() {
  // Built on the first call and shared by every later one; it is const, so no caller can restyle
  // it for the others.
  static const Theme theme;
  return theme;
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
  // Depth is given as a positive number and negated here: a depth of 6 becomes an offset of (0,
  // -6).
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
    // The edge is a filled child painted by this same method, then reduced to an outline. Its
    // style sets no edgeWidth; that field must default to 0, or the recursion would not end.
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
  // The surface is made a raycast target so that it can receive the button's taps. The label is
  // created after it, and so after any edge child.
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

// Meant for factors above 1: Darker multiplies and the result is capped at 1 per channel. With
// 1.5, (0.8, 0.4, 0.2) becomes (1, 0.6, 0.3), so a capped channel shifts the hue slightly.
engine::Color Lighter(engine::Color color, float factor) { return glm::min(Darker(color, factor), glm::vec4(1.0F)); }

}  // namespace game
