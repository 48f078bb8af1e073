#pragma once
// Textures the play field paints in code rather than loads: the court's boards and the coin's face.
#include <memory>

#include "engine/render/Texture.hpp"

namespace game::scenes {

// Horizontal boards with darker joints and a faint grain, for the court's side; grey, tinted by the material.
[[nodiscard]] std::shared_ptr<engine::Texture> CourtTexture();
// The coin's face, mapped radially onto its caps: a dark milled edge, a bright ring and a raised star.
[[nodiscard]] std::shared_ptr<engine::Texture> CoinTexture();

}  // namespace game::scenes
