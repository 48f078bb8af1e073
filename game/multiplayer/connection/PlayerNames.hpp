#pragma once
// A player's name as the other phone may show it: plain text with no markup (anything between '<' and
// '>' goes, and a lone bracket with it), no control characters (bidirectional controls included), no
// spaces around it, at most limit characters counted after the markup is gone, and the fallback when
// nothing is left.
#include <string>
#include <string_view>

namespace game {

[[nodiscard]] std::string PlainPlayerName(std::string_view raw, std::string_view fallback, int limit);

}  // namespace game
