#pragma once
// Small helpers the scene builders share to lay out UI objects, and the accents of the game's palette.
#include <string>

#include <glm/vec2.hpp>

#include "engine/core/Color.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectTransform.hpp"

namespace game::scenes::layout {

inline constexpr engine::Color kAccent{1.0F, 0.56F, 0.18F, 1.0F};
inline constexpr engine::Color kAccentDeep{0.95F, 0.33F, 0.12F, 1.0F};
inline constexpr engine::Color kGold{1.0F, 0.84F, 0.25F, 1.0F};

engine::GameObject& Child(engine::GameObject& parent, const std::string& name);
// A rectangle of a fixed size at an anchor point of its parent.
engine::RectTransform& Place(engine::GameObject& object, glm::vec2 anchor, glm::vec2 size, glm::vec2 offset = glm::vec2(0.0F));
// A rectangle covering its parent, less the insets.
engine::RectTransform& Fill(engine::GameObject& object, glm::vec2 insetMin = glm::vec2(0.0F), glm::vec2 insetMax = glm::vec2(0.0F));
// A one-line label.
engine::Label& Text(engine::GameObject& object, const std::string& text, float size, engine::Color color = engine::kWhite);
void DropShadow(engine::GameObject& object, float depth, engine::Color color);

}  // namespace game::scenes::layout
