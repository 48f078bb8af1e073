#pragma once
// Every button of the scene's canvases clicks when pressed: a ButtonClickAudio with its own source
// playing the synthesised "buttonClick", hidden pages' buttons included.
#include "engine/core/World.hpp"

namespace game::scenes {

// Last, once every canvas of the scene is built.
void AddButtonClicks(engine::World& world);
// The same for the buttons of one object made later (a card of the deck).
void AddButtonClicks(engine::World& world, engine::GameObject& object);

}  // namespace game::scenes
