/*
 * Paints the splash logo on the CPU and registers it as a sprite. SplashLogo lays down the shadow,
 * then the shaded ball, then the lettering, each through Blend, so later layers cover earlier ones
 * and edges stay smooth. Image y grows upwards here: the ball's centre is at 400 and the name's
 * baseline at 110.
 */
#include "game/scenes/look/SplashDressing.hpp"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/render/RenderSystem.hpp"
#include "engine/render/Texture.hpp"
#include "engine/ui/FontLibrary.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/SpriteLibrary.hpp"

namespace game::scenes {
namespace {

// A linear ramp as wide as the softness, with one half exactly at the edge. With edge 0.5 and
// softness 0.04, a distance of 0.48 gives 0, 0.5 gives 0.5 and 0.52 gives 1.
float Coverage(float distance, float edge, float softness) { return std::clamp((distance - edge) / softness + 0.5F, 0.0F, 1.0F); }

// Paints a colour over a pixel with the given coverage.
void Blend(engine::Texture& texture, glm::ivec2 at, engine::Color color, float coverage) {
  if (coverage <= 0.0F) return;
  const engine::Color under = texture.GetPixel(at);
  const float a = color.a * coverage;
  const float outA = a + under.a * (1.0F - a);
  // Colours are stored without alpha multiplied in, so the mix is divided by the resulting alpha.
  // White at half coverage over an empty pixel stays white with alpha 0.5 instead of turning grey;
  // the test avoids dividing by zero.
  const glm::vec3 rgb = outA > 0.0F ? (glm::vec3(color) * a + glm::vec3(under) * under.a * (1.0F - a)) / outA : glm::vec3(0.0F);
  texture.SetPixel(at, {rgb, outA});
}

// The splash logo: a lit basketball with its seams over a soft shadow, the game's name beneath in white
// with an orange edge. Transparent elsewhere.
std::shared_ptr<engine::Texture> SplashLogo(const engine::FontFace* font) {
  constexpr glm::ivec2 kSize{512, 640};
  auto texture = std::make_shared<engine::Texture>(kSize, engine::TextureFormat::Rgba8);
  const glm::vec2 centre{256.0F, 400.0F};
  constexpr float kRadius = 150.0F;
  const glm::vec3 light = glm::normalize(glm::vec3(-0.45F, 0.55F, 0.7F));
  for (int y = 0; y < kSize.y; ++y) {
    for (int x = 0; x < kSize.x; ++x) {
      const glm::vec2 p = glm::vec2(x, y) + 0.5F;
      // Scaled so that the shadow's ellipse, 135 by 16 pixels from its centre, has length 1 at its
      // rim, where the darkness fades to nothing.
      const glm::vec2 shadow = (p - glm::vec2(centre.x, centre.y - kRadius - 14.0F)) / glm::vec2(kRadius * 0.9F, 16.0F);
      Blend(*texture, {x, y}, {0.0F, 0.0F, 0.08F, 0.35F}, 1.0F - std::min(glm::length(shadow), 1.0F));
      const glm::vec2 q = (p - centre) / kRadius;
      const float d = glm::length(q);
      // Skips pixels clear of the ball. The edge ramp below has already reached zero by 1.005, so
      // nothing visible is cut off.
      if (d > 1.02F) continue;
      // Treats the disc as a sphere facing the viewer along +z. The inner maximum keeps the root
      // valid for pixels slightly outside the rim.
      const glm::vec3 n{q.x, q.y, std::sqrt(std::max(0.0F, 1.0F - d * d))};
      const float diffuse = std::max(glm::dot(n, light), 0.0F);
      const float shine = std::pow(std::max(glm::dot(glm::reflect(-light, n), glm::vec3(0.0F, 0.0F, 1.0F)), 0.0F), 24.0F);
      glm::vec3 color = glm::vec3(0.95F, 0.47F, 0.14F) * (0.45F + 0.7F * diffuse) + glm::vec3(0.35F * shine);
      const float seamWidth = 0.035F;
      // Distance to the two bowed side seams, mirrored by the absolute value: they stand 0.4 from
      // the middle at mid-height and 0.63 at a height of 0.8. The nearest of these and the two
      // straight seams decides the darkening.
      const float curved = std::abs(std::abs(q.x) - (0.4F + 0.36F * q.y * q.y));
      const float seam = std::min({std::abs(q.x), std::abs(q.y), curved});
      color = glm::mix(glm::vec3(0.12F, 0.06F, 0.04F), color, Coverage(seam, seamWidth, 1.5F / kRadius));
      // Coverage is one half right at the rim, over a ramp 1.5 pixels wide, which smooths the
      // outline.
      Blend(*texture, {x, y}, {glm::min(color, glm::vec3(1.0F)), 1.0F}, Coverage(1.0F - d, 0.0F, 1.5F / kRadius));
    }
  }
  // Without a font the logo is the ball and its shadow alone.
  if (font == nullptr) return texture;
  // The name, centred under the ball, from the bold face's distance glyphs: orange edge, white fill.
  constexpr float kEm = 80.0F;
  constexpr int kSpread = 10;
  const std::u32string name = U"Swishvale";
  float width = 0.0F;
  for (std::size_t i = 0; i < name.size(); ++i) {
    // Kerning applies between pairs, so the last letter has none. The pen further down advances by
    // the same sum, which is what keeps the name centred: a width of 400 starts at 56.
    width += font->Glyph(name[i]).advance * kEm + (i + 1 < name.size() ? font->Kerning(name[i], name[i + 1]) * kEm : 0.0F);
  }
  glm::vec2 pen{(static_cast<float>(kSize.x) - width) * 0.5F, 110.0F};
  for (std::size_t i = 0; i < name.size(); ++i) {
    // A character that yields no glyph paints nothing, but the pen still moves past it.
    if (const auto glyph = font->RenderDistance(name[i], kEm, kSpread)) {
      for (int gy = 0; gy < glyph->size.y; ++gy) {
        for (int gx = 0; gx < glyph->size.x; ++gx) {
          const float distance = static_cast<float>(glyph->pixels[static_cast<std::size_t>(gy * glyph->size.x + gx)]) / 255.0F;
          const glm::ivec2 at = glm::ivec2(glm::round(pen + glyph->origin)) + glm::ivec2(gx, gy);
          if (at.x < 0 || at.y < 0 || at.x >= kSize.x || at.y >= kSize.y) continue;
          // Orange starts at a lower distance value than white, so it reaches further out; white
          // goes on top second and leaves the orange showing as a rim.
          Blend(*texture, at, {1.0F, 0.52F, 0.12F, 1.0F}, Coverage(distance, 0.34F, 0.04F));
          Blend(*texture, at, engine::kWhite, Coverage(distance, 0.5F, 0.04F));
        }
      }
    }
    pen.x += font->Glyph(name[i]).advance * kEm + (i + 1 < name.size() ? font->Kerning(name[i], name[i + 1]) * kEm : 0.0F);
  }
  return texture;
}

}  // namespace

void DressSplashScene(engine::World& world) {
  auto* render = world.FindSystem<engine::RenderSystem>();
  // Painting every pixel is only worth it when the backend draws, so otherwise nothing is
  // registered.
  if (render == nullptr || !render->backend().draws()) return;
  engine::SpriteLibrary::For(world).Register("splash_logo", SplashLogo(engine::FontLibrary::For(world).Face(true)));
  // The logo keeps its shape on any screen, on the splash's own colour.
  if (engine::GameObject* logo = world.Find("SplashManager/cg_splash/splashLogo")) {
    if (auto* image = logo->GetComponent<engine::Image>()) image->preserveAspect = true;
  }
}

}  // namespace game::scenes
