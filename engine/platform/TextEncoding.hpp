#pragma once
// UTF-8 <-> UTF-16 code units. Lone surrogates survive the round trip (encoded as three bytes),
// so any sequence of 16-bit characters comes back unchanged; invalid UTF-8 bytes read as U+FFFD.
#include <string>
#include <string_view>

namespace engine::platform {

std::u16string Utf8ToUtf16(std::string_view text);
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace engine::platform
