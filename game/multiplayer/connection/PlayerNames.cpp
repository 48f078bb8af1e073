#include "game/multiplayer/connection/PlayerNames.hpp"

#include <vector>

#include "engine/ui/RichText.hpp"

namespace game {
namespace {

// Line and paragraph separators break a label's line; the embeddings, overrides and isolates reorder
// whatever stands beside the name on the other phone.
bool IsBidiControl(char32_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0x2028 || c == 0x2029 || IsBidiControl(c); }
bool IsSpace(char32_t c) { return c == U' ' || c == 0xA0 || c == 0x3000; }

std::vector<char32_t> Decode(std::string_view text) {
  std::vector<char32_t> out;
  std::size_t at = 0;
  while (at < text.size()) out.push_back(engine::DecodeUtf8(text, at));
  return out;
}

// Drops every span from '<' to the next '>' and any bracket left over, so no label reads markup in it.
std::vector<char32_t> WithoutMarkup(const std::vector<char32_t>& text) {
  std::vector<char32_t> out;
  bool inTag = false;
  for (const char32_t c : text) {
    if (c == U'<') {
      inTag = true;
    } else if (c == U'>') {
      inTag = false;
    } else if (!inTag && !IsControl(c) && c != 0xFFFD) {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

std::string PlainPlayerName(std::string_view raw, std::string_view fallback, int limit) {
  const std::vector<char32_t> plain = WithoutMarkup(Decode(raw));
  std::size_t first = 0;
  std::size_t last = plain.size();
  while (first < last && IsSpace(plain[first])) ++first;
  while (last > first && IsSpace(plain[last - 1])) --last;
  if (limit > 0 && last - first > static_cast<std::size_t>(limit)) last = first + static_cast<std::size_t>(limit);
  // Trimmed again: the cut may end on a space.
  while (last > first && IsSpace(plain[last - 1])) --last;
  if (first == last) return std::string(fallback);
  std::string out;
  for (std::size_t i = first; i < last; ++i) engine::AppendUtf8(out, plain[i]);
  return out;
}

}  // namespace game
