/*
 * Turns marked-up text into positioned glyphs. LayoutText parses and scales the characters,
 * BreakLines splits them into spans by the widths Measurer gives, and each span gets a band height
 * from its largest character. The sum of the bands fixes where the first line starts, so all
 * heights are worked out before any glyph is placed. Lines then run downward from there, and
 * TextFits compares the resulting size with a box.
 */
#include "engine/ui/TextLayout.hpp"

#include <algorithm>

#include "engine/ui/FontFace.hpp"

namespace engine {
namespace {

struct LineSpan {
  std::size_t begin = 0;
  std::size_t end = 0;  // one past the last character; a break character is not part of the line
  float sizeIfEmpty = 0.0F;
};

class Measurer {
 public:
  Measurer(const std::vector<StyledChar>& chars, const TextFonts& fonts) : chars_(chars), fonts_(fonts) {}

  // Dereferences the face unchecked, so at least one face must be set; LayoutText returns early
  // when there is none.
  [[nodiscard]] const FontFace& Face(std::size_t i) const { return *fonts_.For(chars_[i].style.bold); }

  [[nodiscard]] float Plain(std::size_t i) const { return Face(i).Glyph(chars_[i].codepoint).advance * chars_[i].style.size; }

  // The kerning between character i and the one before it on the same line, in the same face and size.
  [[nodiscard]] float Kern(std::size_t i, std::size_t lineBegin) const {
    if (i <= lineBegin) return 0.0F;
    const StyledChar& c = chars_[i];
    const StyledChar& before = chars_[i - 1];
    const FontFace& face = Face(i);
    // A kerning pair belongs to one face and scales with one size, so a change of either between
    // neighbours means no kerning.
    if (&Face(i - 1) != &face || before.style.size != c.style.size) return 0.0F;
    return face.Kerning(before.codepoint, c.codepoint) * c.style.size;
  }

  [[nodiscard]] float Advance(std::size_t i, std::size_t lineBegin) const { return Kern(i, lineBegin) + Plain(i); }

  [[nodiscard]] float Width(std::size_t begin, std::size_t end) const {
    float width = 0.0F;
    for (std::size_t i = begin; i < end; ++i) width += Advance(i, begin);
    return width;
  }

 private:
  const std::vector<StyledChar>& chars_;
  const TextFonts& fonts_;
};

// Fills lines greedily; lastBlank equal to chars.size() means the line has no blank yet. With
// advances of 10 and a maxWidth of 35, "AB CD" overflows at C (30 + 10), so the line ends at the
// blank, index 2, and the next begins at 3.
std::vector<LineSpan> BreakLines(const std::vector<StyledChar>& chars, const Measurer& measure, float baseSize, bool wrap, float maxWidth) {
  std::vector<LineSpan> lines;
  std::size_t begin = 0;
  std::size_t lastBlank = chars.size();
  float x = 0.0F;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    const char32_t codepoint = chars[i].codepoint;
    if (codepoint == U'\n') {
      lines.push_back({begin, i, chars[i].style.size});
      begin = i + 1;
      lastBlank = chars.size();
      x = 0.0F;
      continue;
    }
    const float advance = measure.Advance(i, begin);
    // A blank may hang past the edge without causing a break, and i > begin leaves at least one
    // character on a line, however narrow the box.
    if (wrap && codepoint != U' ' && i > begin && x + advance > maxWidth) {
      // Break at the last blank of the line, or inside a word too long for a line of its own.
      const bool atBlank = lastBlank < i;
      lines.push_back({begin, atBlank ? lastBlank : i, chars[i].style.size});
      begin = atBlank ? lastBlank + 1 : i;
      lastBlank = chars.size();
      // The part of the word already passed moves to the new line, so its width is measured
      // afresh; the advance below is also recomputed, since a line's first character has no
      // kerning.
      x = measure.Width(begin, i);
    }
    if (codepoint == U' ') lastBlank = i;
    x += measure.Advance(i, begin);
  }
  // The last line is added even when it is empty, so empty text or a trailing newline still yields
  // a line with a height, on which a caret can stand.
  lines.push_back({begin, chars.size(), chars.empty() ? baseSize : chars.back().style.size});
  return lines;
}

}  // namespace

// Falls back to the other face, so the result is null only when both are; checking either weight
// is enough to know that a face exists.
const FontFace* TextFonts::For(bool wantBold) const {
  const FontFace* wanted = wantBold ? bold : regular;
  return wanted != nullptr ? wanted : (wantBold ? regular : bold);
}

bool TextFits(const TextLayoutResult& layout, const UiRect& box) {
  constexpr float kRounding = 0.5F;
  constexpr float kLineSlack = 0.2F;
  if (layout.lines.empty()) return true;
  // The slack uses the mean line height: two lines totalling 140 may exceed the box by 0.2 * 70 +
  // 0.5 = 14.5 units in height, but by only 0.5 in width.
  const float lineHeight = layout.size.y / static_cast<float>(layout.lines.size());
  return layout.size.x <= box.size().x + kRounding && layout.size.y <= box.size().y + kLineSlack * lineHeight + kRounding;
}

TextLayoutResult LayoutText(std::string_view text, const TextLayoutSettings& settings, const UiRect& box, const TextFonts& fonts) {
  TextLayoutResult result;
  if (fonts.For(true) == nullptr) return result;
  std::vector<StyledChar> chars = ParseRichText(text, settings.style, settings.markup);
  for (StyledChar& c : chars) c.style.size *= settings.scale;
  const Measurer measure(chars, fonts);
  const float baseSize = settings.style.size * settings.scale;
  const std::vector<LineSpan> spans = BreakLines(chars, measure, baseSize, settings.wrap, box.size().x);

  struct LineBand {
    float height = 0.0F;
    float ascentBelowTop = 0.0F;
  };
  std::vector<LineBand> bands;
  float totalHeight = 0.0F;
  for (const LineSpan& span : spans) {
    float size = span.begin == span.end ? span.sizeIfEmpty : 0.0F;
    const FontFace* face = fonts.For(settings.style.bold);
    for (std::size_t i = span.begin; i < span.end; ++i) {
      if (chars[i].style.size > size) {
        size = chars[i].style.size;
        face = &measure.Face(i);
      }
    }
    const FontFace::LineMetrics& m = face->lineMetrics();
    const float ink = (m.ascent - m.descent) * size;
    // Descent is negative below the baseline. With ascent 0.8, descent -0.2, gap 0.1, size 60 and
    // spacing 1, ink is 60, the band is 66 and the baseline lies 3 + 48 = 51 below its top.
    const float height = (ink + m.lineGap * size) * settings.lineSpacing;
    // The glyphs' ascent-to-descent box sits in the middle of the line's band.
    bands.push_back({height, (height - ink) * 0.5F + m.ascent * size});
    totalHeight += height;
  }

  float top = box.max.y;
  if (settings.verticalAlignment == VerticalAlignment::Middle) top = box.center().y + totalHeight * 0.5F;
  if (settings.verticalAlignment == VerticalAlignment::Bottom) top = box.min.y + totalHeight;

  for (std::size_t l = 0; l < spans.size(); ++l) {
    const LineSpan& span = spans[l];
    std::size_t visibleEnd = span.end;
    while (visibleEnd > span.begin && chars[visibleEnd - 1].codepoint == U' ') --visibleEnd;
    TextLine line;
    line.top = top;
    line.height = bands[l].height;
    line.baseline = top - bands[l].ascentBelowTop;
    // Trailing blanks are left out of the width so they don't push centred or right-aligned text
    // aside, yet the glyph loop below still steps over them so that the caret lands after them.
    line.width = measure.Width(span.begin, visibleEnd);
    line.left = box.min.x;
    if (settings.alignment == HorizontalAlignment::Center) line.left = box.center().x - line.width * 0.5F;
    if (settings.alignment == HorizontalAlignment::Right) line.left = box.max.x - line.width;
    line.firstGlyph = result.glyphs.size();
    float x = line.left;
    for (std::size_t i = span.begin; i < span.end; ++i) {
      const StyledChar& c = chars[i];
      x += measure.Kern(i, span.begin);
      if (c.codepoint != U' ') result.glyphs.push_back({c.codepoint, &measure.Face(i), c.style.size, {x, line.baseline}, c.style.color});
      x += measure.Plain(i);
    }
    line.glyphCount = result.glyphs.size() - line.firstGlyph;
    result.size.x = std::max(result.size.x, line.width);
    // Overwritten for each line, so the last line's end is what remains.
    result.caretFoot = {x, line.baseline + fonts.For(settings.style.bold)->lineMetrics().descent * baseSize};
    top -= line.height;
    result.lines.push_back(line);
  }
  result.size.y = totalHeight;
  const FontFace::LineMetrics& base = fonts.For(settings.style.bold)->lineMetrics();
  result.caretHeight = (base.ascent - base.descent) * baseSize;
  return result;
}

}  // namespace engine
