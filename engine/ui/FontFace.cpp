/*
 * Loads a font file into memory, has stb_truetype parse it, and answers measuring and drawing
 * requests from it. Load builds the parsed state and hands it to the constructor, so a FontFace
 * that Load returns is ready to use. Measurements leave here in ems, so callers multiply by their
 * own font size; only the distance bitmaps are in pixels.
 */
#include "engine/ui/FontFace.hpp"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#include <string>

#include "engine/core/Log.hpp"
#include "engine/platform/FileIO.hpp"

namespace engine {

// info keeps raw pointers into data, so the bytes must neither change nor move once the font is
// initialised.
struct FontFace::Impl {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
  float emScale = 1.0F;  // font units to ems
};

std::unique_ptr<FontFace> FontFace::Load(const std::filesystem::path& file) {
  std::string error;
  const auto bytes = platform::ReadWholeFile(file, &error);
  if (!bytes) {
    log::Error("Cannot open the font file {}: {}", file.string(), error);
    return nullptr;
  }
  auto impl = std::make_unique<Impl>();
  impl->data.assign(bytes->begin(), bytes->end());
  const int offset = stbtt_GetFontOffsetForIndex(impl->data.data(), 0);
  if (impl->data.empty() || offset < 0 || stbtt_InitFont(&impl->info, impl->data.data(), offset) == 0) {
    log::Error("{} is not a TrueType font", file.string());
    return nullptr;
  }
  // With 2048 font units to the em this is 1/2048, so an advance of 1024 units becomes 0.5 em.
  impl->emScale = stbtt_ScaleForMappingEmToPixels(&impl->info, 1.0F);
  return std::make_unique<FontFace>(std::move(impl));
}

FontFace::FontFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {
  int ascent = 0;
  int descent = 0;
  int lineGap = 0;
  stbtt_GetFontVMetrics(&impl_->info, &ascent, &descent, &lineGap);
  line_ = {static_cast<float>(ascent) * impl_->emScale, static_cast<float>(descent) * impl_->emScale,
           static_cast<float>(lineGap) * impl_->emScale};
}

// Defined here because destroying impl_ needs the complete Impl, which the header only declares.
FontFace::~FontFace() = default;

// stb returns glyph index 0 for a character the font does not map.
bool FontFace::HasGlyph(char32_t codepoint) const { return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint)) != 0; }

// Measures a character once and keeps the result. Entries are never erased and unordered_map does
// not move them when it grows, so returned references last as long as the face.
const FontFace::GlyphMetrics& FontFace::Glyph(char32_t codepoint) const {
  if (const auto it = glyphs_.find(codepoint); it != glyphs_.end()) return it->second;
  const int glyph = stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(codepoint));
  int advance = 0;
  int bearing = 0;
  stbtt_GetGlyphHMetrics(&impl_->info, glyph, &advance, &bearing);
  GlyphMetrics metrics;
  metrics.advance = static_cast<float>(advance) * impl_->emScale;
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  // A blank such as a space has no box; it keeps the zero box but still has its advance.
  if (stbtt_GetGlyphBox(&impl_->info, glyph, &x0, &y0, &x1, &y1) != 0) {
    metrics.boxMin = glm::vec2(static_cast<float>(x0), static_cast<float>(y0)) * impl_->emScale;
    metrics.boxMax = glm::vec2(static_cast<float>(x1), static_cast<float>(y1)) * impl_->emScale;
  }
  return glyphs_.emplace(codepoint, metrics).first->second;
}

float FontFace::Kerning(char32_t left, char32_t right) const {
  return static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left), static_cast<int>(right))) * impl_->emScale;
}

// Spread must not be zero, as it divides the edge value. With spread 8 a pixel of distance is
// worth 16 levels: 4 pixels outside the outline gives 64, and 8 or more gives 0.
std::optional<FontFace::DistanceBitmap> FontFace::RenderDistance(char32_t codepoint, float pixelsPerEm, int spread) const {
  constexpr unsigned char kOnEdge = 128;
  const float scale = impl_->emScale * pixelsPerEm;
  int width = 0;
  int height = 0;
  int xOffset = 0;
  int yOffset = 0;
  unsigned char* raw = stbtt_GetCodepointSDF(&impl_->info, scale, static_cast<int>(codepoint), spread, kOnEdge,
                                             static_cast<float>(kOnEdge) / static_cast<float>(spread), &width, &height, &xOffset, &yOffset);
  if (raw == nullptr) return std::nullopt;
  // Frees stb's buffer on every way out, including a failed allocation below.
  const std::unique_ptr<unsigned char, void (*)(unsigned char*)> owned(raw, [](unsigned char* p) { stbtt_FreeSDF(p, nullptr); });
  DistanceBitmap bitmap;
  bitmap.size = {width, height};
  // stb measures y downwards from the baseline to the bitmap's top row.
  bitmap.origin = {static_cast<float>(xOffset), static_cast<float>(-(yOffset + height))};
  bitmap.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  // stb's rows run top down, so they are copied in reverse: at height 25, row 0 takes source row
  // 24.
  for (int row = 0; row < height; ++row) {
    const unsigned char* source = raw + static_cast<std::size_t>(height - 1 - row) * static_cast<std::size_t>(width);
    std::copy(source, source + width, bitmap.pixels.begin() + static_cast<std::ptrdiff_t>(row) * width);
  }
  return bitmap;
}

}  // namespace engine
