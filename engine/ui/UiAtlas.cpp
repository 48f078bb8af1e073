/*
 * Packs distance-field shapes and glyphs into one single-channel texture, drawing each on first
 * request and caching its region. Circle and Glyph both look in their cache, call Allocate for
 * room, then Blit the pixels. Allocate fills shelves from the low corner and asks Grow to double
 * the texture when nothing fits. Regions are in texels and survive growth, but coordinates divided
 * by the texture's size do not.
 */
#include "engine/ui/UiAtlas.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/ui/FontFace.hpp"

namespace engine {
namespace {

constexpr int kStartSize = 1024;
constexpr int kLargestSize = 4096;
constexpr int kGap = 2;  // texels between regions, so filtering never reads a neighbour
constexpr int kBandSteps = 32;

// The edge itself encodes as 128, inside is higher and outside lower. With a spread of 4, a
// distance of 2 gives 0.75, stored as 191.
std::uint8_t Encode(float distance, float spread) {
  const float value = std::clamp(0.5F + distance / (2.0F * spread), 0.0F, 1.0F);
  return static_cast<std::uint8_t>(std::lround(value * 255.0F));
}

}  // namespace

UiAtlas::UiAtlas() : texture_(std::make_shared<Texture>(glm::ivec2(kStartSize), TextureFormat::Alpha8)) {
  constexpr int kSolid = 6;
  // Dereferenced without a check because 6 texels plus the gap fit the new, empty texture. That
  // texture must exist first, as Allocate reads its size.
  solid_ = *Allocate({kSolid, kSolid});
  const std::vector<std::uint8_t> full(kSolid * kSolid, 255);
  Blit(solid_, full.data());
}

std::optional<UiAtlas::Region> UiAtlas::Circle(float band) {
  // Rounding to 32 steps limits how many rings are cached. A thin ring gets at least step 1, since
  // step 0 means a filled disc: a band of 0.01 rounds to 0 and is raised to 1.
  const int steps = band <= 0.0F ? 0 : std::clamp(static_cast<int>(std::lround(band * kBandSteps)), 1, kBandSteps);
  if (const auto it = circles_.find(steps); it != circles_.end()) return it->second;
  constexpr int kSide = 2 * (kCircleRadius + kCircleSpread);
  auto region = Allocate({kSide, kSide});
  if (region) {
    const float radius = kCircleRadius;
    const float width = radius * static_cast<float>(steps) / kBandSteps;
    std::vector<std::uint8_t> pixels(kSide * kSide);
    for (int y = 0; y < kSide; ++y) {
      for (int x = 0; x < kSide; ++x) {
        const float dx = static_cast<float>(x) + 0.5F - kSide * 0.5F;
        const float dy = static_cast<float>(y) + 0.5F - kSide * 0.5F;
        const float inside = radius - std::sqrt(dx * dx + dy * dy);
        // A ring is inside only between its two edges. With width 8, a texel 3 inside the outer
        // edge gets min(3, 5) = 3, while one 10 inside gets -2 and falls in the hole.
        const float distance = steps == 0 ? inside : std::min(inside, width - inside);
        pixels[static_cast<std::size_t>(y * kSide + x)] = Encode(distance, kCircleSpread);
      }
    }
    Blit(*region, pixels.data());
  }
  // Failures are cached as well, so a shape that found no room is not tried again.
  return circles_[steps] = region;
}

std::optional<UiAtlas::GlyphRegion> UiAtlas::Glyph(const FontFace& face, char32_t codepoint) {
  // The face's address is part of the key, so a face must stay at its address while its glyphs are
  // cached.
  const auto key = std::make_pair(&face, codepoint);
  if (const auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  std::optional<GlyphRegion> glyph;
  if (auto bitmap = face.RenderDistance(codepoint, kGlyphPixelsPerEm, kGlyphSpread)) {
    if (auto region = Allocate(bitmap->size)) {
      Blit(*region, bitmap->pixels.data());
      glyph = GlyphRegion{*region, bitmap->origin};
    }
  }
  return glyphs_[key] = glyph;
}

std::optional<UiAtlas::Region> UiAtlas::Allocate(glm::ivec2 size) {
  const glm::ivec2 padded = size + glm::ivec2(kGap);
  while (true) {
    const glm::ivec2 bounds = texture_->size();
    if (shelf_.x + padded.x > bounds.x) {
      // The new shelf starts above the tallest region of the one just closed.
      shelf_ = {0, shelf_.y + shelfHeight_};
      shelfHeight_ = 0;
    }
    if (padded.x <= bounds.x && shelf_.y + padded.y <= bounds.y) {
      // Half the gap goes on each side: the first 6 by 6 region starts at (1, 1) and moves the
      // shelf on by 8.
      const Region region{shelf_ + glm::ivec2(kGap / 2), size};
      shelf_.x += padded.x;
      shelfHeight_ = std::max(shelfHeight_, padded.y);
      return region;
    }
    // The shelf position is kept, so after growth the loop tries the same spot against the larger
    // bounds. A size that can never fit ends here once Grow refuses.
    if (!Grow()) return std::nullopt;
  }
}

bool UiAtlas::Grow() {
  const glm::ivec2 old = texture_->size();
  if (old.x * 2 > kLargestSize) {
    if (!fullReported_) log::Error("The UI atlas is full at {}x{}; further glyphs are left out", old.x, old.y);
    fullReported_ = true;
    return false;
  }
  // Regions keep their texel positions: the old image becomes the bottom-left quarter of the new one.
  auto grown = std::make_shared<Texture>(old * 2, TextureFormat::Alpha8);
  // Rows are copied one by one because each row of the new image is twice as long.
  for (int row = 0; row < old.y; ++row) {
    const auto source = texture_->pixels().begin() + static_cast<std::ptrdiff_t>(row) * old.x;
    std::copy(source, source + old.x, grown->pixels().begin() + static_cast<std::ptrdiff_t>(row) * old.x * 2);
  }
  texture_ = std::move(grown);
  return true;
}

void UiAtlas::Blit(const Region& region, const std::uint8_t* pixels) {
  // Read afresh on each call, since the Allocate before it may have replaced the texture with a
  // wider one.
  const int width = texture_->size().x;
  for (int row = 0; row < region.size.y; ++row) {
    const std::uint8_t* source = pixels + static_cast<std::ptrdiff_t>(row) * region.size.x;
    std::copy(source, source + region.size.x,
              texture_->pixels().begin() + static_cast<std::ptrdiff_t>(region.origin.y + row) * width + region.origin.x);
  }
  texture_->MarkChanged();
}

}  // namespace engine
