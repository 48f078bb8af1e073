/*
 * Turns UTF-8 text with inline tags into a flat list of code points, each carrying its own
 * complete style. ParseRichText walks the bytes once: a recognised tag changes the Parser's style
 * stacks, and everything else goes through DecodeUtf8 and is emitted in the style then in force.
 * Bad input never stops the walk, since a rejected tag falls back to plain text and a malformed
 * byte becomes a replacement character. StripRichText runs the same parse and encodes the code
 * points again, so it agrees with what a label shows.
 */
#include "engine/ui/RichText.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

namespace engine {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
// A size tag beyond this is a typing slip, not a design; it would only blow the layout up.
constexpr float kMaxTagSize = 2000.0F;

std::string Lower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::optional<float> ParseSize(std::string_view value) {
  float size = 0.0F;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), size);
  // The whole value must be a number, so "40px" is refused. Writing the test as !(size > 0) also
  // refuses NaN, which a plain size <= 0 would let through.
  if (error != std::errc{} || end != value.data() + value.size() || !(size > 0.0F) || size > kMaxTagSize) return std::nullopt;
  return size;
}

std::optional<Color> ParseColor(std::string_view value) {
  // The length test comes first because front() needs a non-empty view.
  if (value.size() != 7 && value.size() != 9) return std::nullopt;
  if (value.front() != '#') return std::nullopt;
  unsigned int packed = 0;
  const auto [end, error] = std::from_chars(value.data() + 1, value.data() + value.size(), packed, 16);
  if (error != std::errc{} || end != value.data() + value.size()) return std::nullopt;
  // Six digits carry no alpha, so they are shifted up and made opaque: #FF8000 becomes 0xFF8000FF,
  // which the channel shifts below then split.
  if (value.size() == 7) packed = (packed << 8U) | 0xFFU;
  const auto channel = [packed](unsigned shift) { return static_cast<float>((packed >> shift) & 0xFFU) / 255.0F; };
  return Color{channel(24), channel(16), channel(8), channel(0)};
}

// Size and colour are stacks, so a closing tag brings back the enclosing value: after size=20,
// size=40 and one /size, the size is 20 again. Tags left open stay in force to the end of the
// text.
struct Parser {
  TextStyle base;
  std::vector<float> sizes;
  std::vector<Color> colors;
  int boldDepth = 0;
  std::vector<StyledChar> out;

  [[nodiscard]] TextStyle Current() const {
    TextStyle style = base;
    if (!sizes.empty()) style.size = sizes.back();
    if (!colors.empty()) style.color = colors.back();
    // Tags can only add bold: when the base style is bold already, /b does not make the text
    // regular.
    if (boldDepth > 0) style.bold = true;
    return style;
  }

  // True when the tag was understood (and so is not shown).
  bool Apply(std::string_view tag) {
    const std::string lower = Lower(tag);
    if (lower == "br") return Emit(U'\n'), true;
    if (lower == "b") return ++boldDepth, true;
    // Stopping at 0 keeps a stray closing tag from cancelling a later opening one.
    if (lower == "/b") return boldDepth = std::max(0, boldDepth - 1), true;
    if (lower == "/size") return Pop(sizes), true;
    if (lower == "/color") return Pop(colors), true;
    if (lower.starts_with("size=")) {
      // Lowercasing works byte for byte, so offsets in the lowered copy also fit the original tag.
      const auto size = ParseSize(std::string_view(tag).substr(5));
      if (size) sizes.push_back(*size);
      return size.has_value();
    }
    if (lower.starts_with("color=")) {
      const auto color = ParseColor(std::string_view(tag).substr(6));
      if (color) colors.push_back(*color);
      return color.has_value();
    }
    return false;
  }

  template <class T>
  static void Pop(std::vector<T>& stack) {
    if (!stack.empty()) stack.pop_back();
  }

  void Emit(char32_t codepoint) { out.push_back({codepoint, Current()}); }
};

}  // namespace

// Needs at < text.size(). Each call advances by at least one byte, which is what lets the caller's
// loop end. For example, E2 82 AC gives 0x2, then 0x82, then 0x20AC.
char32_t DecodeUtf8(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  int extra = 0;
  char32_t value = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  if ((lead & 0xE0U) == 0xC0U) {
    extra = 1;
    value = lead & 0x1FU;
  } else if ((lead & 0xF0U) == 0xE0U) {
    extra = 2;
    value = lead & 0x0FU;
  } else if ((lead & 0xF8U) == 0xF0U) {
    extra = 3;
    value = lead & 0x07U;
  } else {
    ++at;
    return kReplacement;
  }
  // A sequence cut off by the end of the text uses up only its lead byte; the leftover bytes are
  // then decoded by later calls.
  if (at + static_cast<std::size_t>(extra) >= text.size()) {
    ++at;
    return kReplacement;
  }
  for (int i = 1; i <= extra; ++i) {
    const unsigned char next = byte(at + static_cast<std::size_t>(i));
    if ((next & 0xC0U) != 0x80U) {
      // Skipping just the lead byte keeps the next character: C3 41 reads as U+FFFD followed by
      // 'A'.
      ++at;
      return kReplacement;
    }
    value = (value << 6U) | (next & 0x3FU);
  }
  at += static_cast<std::size_t>(extra) + 1;
  static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
  // Overlong forms, surrogates and values past U+10FFFF are refused after the advance, so C0 80
  // gives one replacement character, not two.
  if (value < kSmallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return kReplacement;
  return value;
}

void AppendUtf8(std::string& out, char32_t codepoint) {
  const auto put = [&out](unsigned value) { out.push_back(static_cast<char>(value)); };
  if (codepoint < 0x80) {
    put(codepoint);
  } else if (codepoint < 0x800) {
    put(0xC0U | (codepoint >> 6U));
    put(0x80U | (codepoint & 0x3FU));
  } else if (codepoint < 0x10000) {
    put(0xE0U | (codepoint >> 12U));
    put(0x80U | ((codepoint >> 6U) & 0x3FU));
    put(0x80U | (codepoint & 0x3FU));
  } else {
    put(0xF0U | (codepoint >> 18U));
    put(0x80U | ((codepoint >> 12U) & 0x3FU));
    put(0x80U | ((codepoint >> 6U) & 0x3FU));
    put(0x80U | (codepoint & 0x3FU));
  }
}

std::vector<StyledChar> ParseRichText(std::string_view text, const TextStyle& base, bool markup) {
  Parser parser{.base = base};
  std::size_t at = 0;
  while (at < text.size()) {
    if (markup && text[at] == '<') {
      const std::size_t close = text.find('>', at + 1);
      const std::size_t nextOpen = text.find('<', at + 1);
      // A tag may not contain another '<', so in "1 < 2 <b>3" the first '<' is shown and the bold
      // tag still works. When Apply refuses a tag, only its '<' is taken as text here and the rest
      // follows in later rounds.
      if (close != std::string_view::npos && (nextOpen == std::string_view::npos || nextOpen > close) &&
          parser.Apply(text.substr(at + 1, close - at - 1))) {
        at = close + 1;
        continue;
      }
    }
    const char32_t codepoint = DecodeUtf8(text, at);
    // Tabs read as blanks; other control characters (a Windows line end's CR) have no look.
    if (codepoint == U'\t') {
      parser.Emit(U' ');
    } else if (codepoint == U'\n' || codepoint >= 0x20) {
      parser.Emit(codepoint);
    }
  }
  // A member of a local is not moved implicitly on return, so without std::move the vector would
  // be copied.
  return std::move(parser.out);
}

std::string StripRichText(std::string_view text) {
  std::string out;
  for (const StyledChar& c : ParseRichText(text, TextStyle{})) AppendUtf8(out, c.codepoint);
  return out;
}

// Counts bytes that start a character, without parsing tags, so markup counts towards the total.
std::size_t CountUtf8Characters(std::string_view text) {
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0U) != 0x80U; }));
}

}  // namespace engine
