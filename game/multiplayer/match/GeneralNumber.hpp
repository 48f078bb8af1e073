#pragma once
// Numbers as the match screens write them: the shortest decimal that reads back as the same value,
// so whole numbers have no decimals (3, not 3.0) and 1.5 stays 1.5.
#include <string>

namespace game {

[[nodiscard]] std::string GeneralNumber(float value);

}  // namespace game
