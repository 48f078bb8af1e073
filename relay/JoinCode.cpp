/*
 * Draws join codes character by character and checks the form of a given text.
 */
#include "relay/JoinCode.hpp"

#include <sodium.h>

namespace relay {

std::string MakeJoinCode() {
  std::string code(kJoinCodeLength, ' ');
  // Each of the 31 characters is equally likely; a plain remainder would favour some.
  for (char& c : code) c = kJoinCodeAlphabet[randombytes_uniform(static_cast<std::uint32_t>(kJoinCodeAlphabet.size()))];
  return code;
}

bool IsJoinCodeForm(std::string_view text) {
  if (text.size() != kJoinCodeLength) return false;
  for (char c : text) {
    if (kJoinCodeAlphabet.find(c) == std::string_view::npos) return false;
  }
  return true;
}

}  // namespace relay
