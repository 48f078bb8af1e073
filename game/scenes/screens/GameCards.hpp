#pragma once
// The challenge cards of the scene "Game": the card panel over the main menu (header, countdown,
// refill button, ad status, the scrolling list of cards), the card template, the menu's card button
// and the components that run the deck.
#include "engine/core/World.hpp"

namespace game::scenes {

// After the menu: the card button joins the menu's first page.
void AddGameCards(engine::World& world);

}  // namespace game::scenes
