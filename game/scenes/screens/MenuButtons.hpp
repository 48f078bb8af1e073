#pragma once
// The row of small buttons along the bottom of the menu's first page (the shops, the settings).
#include <string>

#include "engine/core/World.hpp"
#include "engine/ui/Button.hpp"

namespace game::scenes {

// A small glass button in the row, its centre at anchorX of the page's width. The menu must exist.
engine::Button& MenuButton(engine::World& world, const std::string& name, const std::string& text, float anchorX);

}  // namespace game::scenes
