#pragma once
// Join codes: six characters from an upper-case alphabet without look-alikes (no 0/O, 1/I/L).
// Codes are compared exactly: other letter case, spaces or other characters never match.

#include <string>
#include <string_view>

namespace relay {

inline constexpr std::string_view kJoinCodeAlphabet = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";
inline constexpr std::size_t kJoinCodeLength = 6;

// A new random code (libsodium's generator).
std::string MakeJoinCode();
// Whether the text has the form of a code (length and alphabet); says nothing of whether it exists.
bool IsJoinCodeForm(std::string_view text);

}  // namespace relay
