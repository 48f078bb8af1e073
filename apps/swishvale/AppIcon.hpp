#pragma once
// The game's icon, drawn in code so the window, the menu entry and every icon size come from one
// picture: an orange ball with its seams on a rounded navy tile.
#include "engine/render/Texture.hpp"

namespace app {

// An RGBA8 image of size x size pixels, rows bottom to top like every engine texture.
[[nodiscard]] engine::Texture DrawAppIcon(int size);

}  // namespace app
