/*
 * Shortens the scene builders' repeated steps: Child makes an object under a parent, and the other
 * helpers add one component each, set it up and, except for the shadow, return it for further
 * changes. Place and Fill both add a RectTransform, so an object takes one or the other.
 */
#include "game/scenes/UiBuilding.hpp"

#include "engine/core/World.hpp"
#include "engine/ui/Shadow.hpp"

namespace game::scenes::layout {

engine::GameObject& Child(engine::GameObject& parent, const std::string& name) {
  return parent.world().CreateObject(name, &parent.transform());
}

engine::RectTransform& Place(engine::GameObject& object, glm::vec2 anchor, glm::vec2 size, glm::vec2 offset) {
  auto& rect = object.AddComponent<engine::RectTransform>();
  rect.Anchor(anchor, size, offset);
  return rect;
}

engine::RectTransform& Fill(engine::GameObject& object, glm::vec2 insetMin, glm::vec2 insetMax) {
  auto& rect = object.AddComponent<engine::RectTransform>();
  rect.Stretch(insetMin, insetMax);
  return rect;
}

engine::Label& Text(engine::GameObject& object, const std::string& text, float size, engine::Color color) {
  auto& label = object.AddComponent<engine::Label>();
  label.text = text;
  label.fontSize = size;
  label.color = color;
  label.wrap = false;
  return label;
}

void DropShadow(engine::GameObject& object, float depth, engine::Color color) {
  auto& shadow = object.AddComponent<engine::Shadow>();
  shadow.color = color;
  // The y axis points up, so a depth of 6 puts the shadow 6 units below.
  shadow.offset = {0.0F, -depth};
}

}  // namespace game::scenes::layout
