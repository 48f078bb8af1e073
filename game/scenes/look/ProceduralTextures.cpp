/*
 * Paints two small textures pixel by pixel. The court's is plain grey computed from the row alone,
 * and the coin's is picked by each pixel's distance and angle from the centre. Each call paints
 * and returns a new texture.
 */
#include "game/scenes/look/ProceduralTextures.hpp"

#include <cmath>

#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "game/ui/Theme.hpp"

namespace game::scenes {

std::shared_ptr<engine::Texture> CourtTexture() {
  constexpr glm::ivec2 kSize{16, 128};
  auto texture = std::make_shared<engine::Texture>(kSize, engine::TextureFormat::Rgba8);
  for (int y = 0; y < kSize.y; ++y) {
    // The 128 rows make four boards of 32, and the first two rows of each are darkened as the
    // joint.
    const int inBoard = y % 32;
    const float joint = inBoard < 2 ? 0.78F : 1.0F;
    // A sine over the rows gives the grain, and alternate boards are slightly lighter or darker.
    // Row 0 comes to 0.78 * (0.96 + 0.02), about 0.76.
    const float grain = 0.96F + 0.04F * std::sin(static_cast<float>(y) * 1.7F) + (y / 32 % 2 == 0 ? 0.02F : -0.02F);
    for (int x = 0; x < kSize.x; ++x) texture->SetPixel({x, y}, {joint * grain, joint * grain, joint * grain, 1.0F});
  }
  return texture;
}

std::shared_ptr<engine::Texture> CoinTexture() {
  const FieldPalette& field = Theme::Game().field;
  constexpr int kSize = 64;
  auto texture = std::make_shared<engine::Texture>(glm::ivec2(kSize), engine::TextureFormat::Rgba8);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Maps pixel centres to -1..1, so column 0 lands at about -0.98 and the coin's rim lies at
      // distance 1.
      const glm::vec2 p = (glm::vec2(x, y) + 0.5F) / static_cast<float>(kSize) * 2.0F - 1.0F;
      const float d = glm::length(p);
      const float angle = std::atan2(p.y, p.x);
      // The star's outline as a radius that swings between 0.28 and 0.72 five times round. After
      // the 0.95 below its tips reach 0.68, so they stay inside the ring that starts at 0.74.
      const float star = 0.5F + 0.22F * std::cos(5.0F * angle + glm::half_pi<float>());
      engine::Color color = field.coinGold;
      if (d > 0.88F) {
        color = Darker(field.coinGold, 0.8F);
      } else if (d > 0.74F) {
        color = field.coinFace;
      } else if (d < star * 0.95F) {
        color = Lighter(field.coinFace, 1.08F);
      }
      texture->SetPixel({x, y}, color);
    }
  }
  return texture;
}


}  // namespace game::scenes
