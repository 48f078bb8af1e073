#pragma once
// The rich-text markup labels accept: <size=N> (canvas units), <color=#RRGGBB> or #RRGGBBAA, <b>,
// their closing tags, and <br> or a newline for a line break. Tags are case-insensitive; anything
// that is not a well-formed tag shows as the text it is.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.hpp"

namespace engine {

struct TextStyle {
  float size = 60.0F;
  Color color = kWhite;
  bool bold = true;
};

// One character with the style in force where it stands; a line break is U+000A.
struct StyledChar {
  char32_t codepoint = 0;
  TextStyle style;
};

// With markup off, every character shows as written; invalid UTF-8 bytes read as U+FFFD.
[[nodiscard]] std::vector<StyledChar> ParseRichText(std::string_view text, const TextStyle& base, bool markup = true);
// The text without its markup (what a player reads).
[[nodiscard]] std::string StripRichText(std::string_view text);
// Decodes one UTF-8 character at `at`, advancing it.
[[nodiscard]] char32_t DecodeUtf8(std::string_view text, std::size_t& at);
void AppendUtf8(std::string& out, char32_t codepoint);
// Characters as a reader counts them: UTF-8 continuation bytes are not characters of their own.
[[nodiscard]] std::size_t CountUtf8Characters(std::string_view text);

}  // namespace engine
