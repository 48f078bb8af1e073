/*
 * Adds one pill-shaped button to the menu's first page, at a height fixed here so that callers
 * choose only its place across the page.
 */
#include "game/scenes/screens/MenuButtons.hpp"

#include <stdexcept>

#include "engine/core/GameObject.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/ui/Theme.hpp"

namespace game::scenes {

engine::Button& MenuButton(engine::World& world, const std::string& name, const std::string& text, float anchorX) {
  engine::GameObject* page = world.Find("MenuCanvas/menuForeground/SafeArea/multiPlayerPage");
  // Calling this before the menu is built is a programming error, so it throws rather than
  // returning nothing.
  if (page == nullptr) throw std::logic_error("the menu's buttons need the menu's first page, built before them");
  const Theme& theme = Theme::Game();
  ButtonStyle style = theme.secondaryButton;
  style.size = {300.0F, 130.0F};
  // Half the height of 130, which makes the ends full half circles.
  style.surface.cornerRadius = 65.0F;
  style.labelSize = theme.type.body + 6.0F;
  engine::Button& button = theme.Button(*page, name, text, style, {anchorX, 0.205F});
  // Centred on its anchor, so the row's buttons sit apart.
  if (auto* rect = button.gameObject().GetComponent<engine::RectTransform>()) rect->pivot = glm::vec2(0.5F);
  return button;
}

}  // namespace game::scenes
