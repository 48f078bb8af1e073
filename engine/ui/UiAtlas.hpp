#pragma once
// One single-channel distance-field texture holding everything the UI draws without a sprite:
// a solid patch (plain rectangles), a circle (rounded corners), bands along a circle's edge
// (outlines and rings) and every glyph used so far, baked once and scaled to any size. With one
// texture, a whole canvas usually goes to the screen in a single draw.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include <glm/vec2.hpp>

#include "engine/render/Texture.hpp"

namespace engine {

class FontFace;

class UiAtlas {
 public:
  // Glyphs are baked at this many pixels per em, with this many pixels of distance either side.
  static constexpr float kGlyphPixelsPerEm = 64.0F;
  static constexpr int kGlyphSpread = 8;
  // The circle: its radius and the distance kept around it, in texels.
  static constexpr int kCircleRadius = 32;
  static constexpr int kCircleSpread = 16;

  struct Region {
    glm::ivec2 origin{0};  // texels, bottom-left
    glm::ivec2 size{0};
    [[nodiscard]] glm::vec2 center() const { return glm::vec2(origin) + glm::vec2(size) * 0.5F; }
  };
  struct GlyphRegion {
    Region region;
    glm::vec2 bitmapOrigin{0.0F};  // pixels at the bake size, relative to the pen
  };

  UiAtlas();

  [[nodiscard]] const std::shared_ptr<Texture>& texture() const { return texture_; }
  [[nodiscard]] glm::ivec2 size() const { return texture_->size(); }

  [[nodiscard]] const Region& Solid() const { return solid_; }
  // A filled circle, or with `band` (0..1 of the radius) only that band inside its edge.
  [[nodiscard]] std::optional<Region> Circle(float band = 0.0F);
  // None for a blank or when the atlas is full (reported once).
  [[nodiscard]] std::optional<GlyphRegion> Glyph(const FontFace& face, char32_t codepoint);

 private:
  [[nodiscard]] std::optional<Region> Allocate(glm::ivec2 size);
  bool Grow();
  void Blit(const Region& region, const std::uint8_t* pixels);

  std::shared_ptr<Texture> texture_;
  Region solid_;
  std::map<int, std::optional<Region>> circles_;  // by band in 32nds
  std::map<std::pair<const FontFace*, char32_t>, std::optional<GlyphRegion>> glyphs_;
  glm::ivec2 shelf_{0};  // where the next region on the current shelf goes
  int shelfHeight_ = 0;
  bool fullReported_ = false;
};

}  // namespace engine
