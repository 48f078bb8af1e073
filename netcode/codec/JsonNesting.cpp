#include "netcode/codec/JsonNesting.hpp"

namespace netcode {

bool JsonNestsWithin(std::string_view text, std::size_t maxDepth) {
  std::size_t depth = 0;
  bool inString = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') {
        ++i;  // an escaped character, a quote included, never ends the string
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      // A closer with nothing open is an error where the parser stops, so counting on from zero only
      // ever counts more than it will parse.
      --depth;
    }
  }
  return true;
}

}  // namespace netcode
