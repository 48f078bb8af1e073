#pragma once
// Lays rich text out in a box: line breaks, word wrap, alignment, and each visible glyph's pen
// position, size and colour, in the box's units (canvas units, y up).
#include <cstddef>
#include <string_view>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/ui/RectTransform.hpp"
#include "engine/ui/RichText.hpp"

namespace engine {

class FontFace;

enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

struct TextLayoutSettings {
  TextStyle style;
  bool markup = true;
  bool wrap = true;
  float lineSpacing = 1.0F;  // times the font's own line height
  HorizontalAlignment alignment = HorizontalAlignment::Center;
  VerticalAlignment verticalAlignment = VerticalAlignment::Middle;
  // Multiplies every size, the markup's own included: how a label shrinks its text to fit.
  float scale = 1.0F;
};

struct TextFonts {
  const FontFace* regular = nullptr;
  const FontFace* bold = nullptr;
  [[nodiscard]] const FontFace* For(bool wantBold) const;
};

struct LaidGlyph {
  char32_t codepoint = 0;
  const FontFace* face = nullptr;
  float size = 0.0F;         // em size
  glm::vec2 pen{0.0F};       // on the baseline
  Color color = kWhite;
};

struct TextLine {
  float top = 0.0F;       // the line's band: top to top - height
  float height = 0.0F;
  float baseline = 0.0F;
  float left = 0.0F;
  float width = 0.0F;     // without trailing blanks
  std::size_t firstGlyph = 0;
  std::size_t glyphCount = 0;
};

struct TextLayoutResult {
  std::vector<LaidGlyph> glyphs;  // blanks take room but have no glyph
  std::vector<TextLine> lines;
  glm::vec2 size{0.0F};           // widest line by the sum of line heights
  // Where a caret after the last character stands: its foot and its height.
  glm::vec2 caretFoot{0.0F};
  float caretHeight = 0.0F;
};

// Whether laid text stays inside its box: across exactly, and up and down within a little of the
// line's own spacing, which the glyphs seldom fill.
[[nodiscard]] bool TextFits(const TextLayoutResult& layout, const UiRect& box);

// An empty result when no face is given.
[[nodiscard]] TextLayoutResult LayoutText(std::string_view text, const TextLayoutSettings& settings, const UiRect& box, const TextFonts& fonts);

}  // namespace engine
