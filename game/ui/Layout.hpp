#pragma once
// Small helpers that lay out UI objects: a named child, a rectangle at an anchor or filling its parent.
// Colours, type and shadows come from the Theme.
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/RectTransform.hpp"

namespace game::layout {

engine::GameObject& Child(engine::GameObject& parent, const std::string& name);
// A rectangle of a fixed size at an anchor point of its parent.
engine::RectTransform& Place(engine::GameObject& object, glm::vec2 anchor, glm::vec2 size, glm::vec2 offset = glm::vec2(0.0F));
// A rectangle covering its parent, less the insets.
engine::RectTransform& Fill(engine::GameObject& object, glm::vec2 insetMin = glm::vec2(0.0F), glm::vec2 insetMax = glm::vec2(0.0F));
// A page's panel group, hidden and letting input through until the page opens.
engine::CanvasGroup& HiddenGroup(engine::GameObject& object);
// Side by side buttons centre on their anchors (a theme button's pivot is its anchor).
engine::Button& Centred(engine::Button& button);
// A label for developers (what the services or ads are doing): kept, but not drawn for players
// unless the game was started with the developer text on.
void DeveloperOnly(engine::GameObject& object);

}  // namespace game::layout
