#pragma once
// One TrueType face read with stb_truetype: the metrics text layout needs (in ems, y up) and
// signed-distance glyph bitmaps for the glyph atlas, which stay sharp at any size.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include <glm/vec2.hpp>

namespace engine {

class FontFace {
 public:
  struct LineMetrics {
    float ascent = 0.0F;   // above the baseline
    float descent = 0.0F;  // below it, negative
    float lineGap = 0.0F;
  };
  struct GlyphMetrics {
    float advance = 0.0F;
    glm::vec2 boxMin{0.0F};  // ink box around the pen position
    glm::vec2 boxMax{0.0F};
  };
  // An 8-bit distance image with the outline at 128; rows run bottom to top.
  struct DistanceBitmap {
    glm::ivec2 size{0};
    glm::vec2 origin{0.0F};  // the bitmap's bottom-left corner relative to the pen, in pixels
    std::vector<std::uint8_t> pixels;
  };

  // None, with the reason logged, when the file cannot be read or is not a font.
  static std::unique_ptr<FontFace> Load(const std::filesystem::path& file);
  struct Impl;
  explicit FontFace(std::unique_ptr<Impl> impl);
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;
  ~FontFace();

  [[nodiscard]] const LineMetrics& lineMetrics() const { return line_; }
  [[nodiscard]] bool HasGlyph(char32_t codepoint) const;
  // Characters the face lacks measure as its missing-glyph box.
  [[nodiscard]] const GlyphMetrics& Glyph(char32_t codepoint) const;
  [[nodiscard]] float Kerning(char32_t left, char32_t right) const;
  // None for a glyph without ink (a blank). `spread` pixels of distance either side of the outline.
  [[nodiscard]] std::optional<DistanceBitmap> RenderDistance(char32_t codepoint, float pixelsPerEm, int spread) const;

 private:
  std::unique_ptr<Impl> impl_;
  LineMetrics line_;
  mutable std::unordered_map<char32_t, GlyphMetrics> glyphs_;
};

}  // namespace engine
