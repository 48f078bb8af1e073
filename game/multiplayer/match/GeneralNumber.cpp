/*
 * Formats through std::to_chars, which ignores the locale and writes no terminator, so the string
 * is built from the start and end pointers.
 */
#include "game/multiplayer/match/GeneralNumber.hpp"

#include <array>
#include <charconv>

namespace game {

std::string GeneralNumber(float value) {
  std::array<char, 32> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  return {digits.data(), result.ptr};
}

}  // namespace game
