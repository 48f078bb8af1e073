#pragma once
// The nesting bound of outside JSON (request bodies, replies, files a player can edit), checked before
// anything parses it. The parser builds a value without recursing, but writing, copying and comparing
// it recurse once a level, so a few kilobytes of brackets would overflow the stack of whoever walks it.

#include <cstddef>
#include <string_view>

namespace netcode {

// Deeper than anything the game or its servers write (an analytics batch nests four levels).
inline constexpr std::size_t kMaxJsonDepth = 32;

// Whether the arrays and objects of text nest at most maxDepth deep ("1" is 0, "{}" 1, "[{}]" 2),
// counting brackets outside strings. Stops at the first level too deep, so a long text costs little.
// Text that is not JSON may pass: the parser refuses it no deeper than counted here.
bool JsonNestsWithin(std::string_view text, std::size_t maxDepth = kMaxJsonDepth);

// text parsed by Json (an nlohmann::basic_json), or a discarded value when it is not JSON or nests
// deeper than kMaxJsonDepth.
template <class Json>
Json ParseJsonWithinDepth(std::string_view text) {
  if (!JsonNestsWithin(text)) return Json(Json::value_t::discarded);
  return Json::parse(text, nullptr, false);
}

}  // namespace netcode
