#pragma once
// Base64 (the standard alphabet, with padding), for binary or file text carried inside JSON: a score
// submission's replay.

#include <optional>
#include <string>
#include <string_view>

namespace netcode {

std::string Base64Encode(std::string_view bytes);
// The bytes, or nullopt when text is not canonical padded base64 (a stray character, a wrong length).
std::optional<std::string> Base64Decode(std::string_view text);

}  // namespace netcode
