#pragma once
// The one rule for values a player record's fields can hold but the game refuses (negative coins, a
// level below one, a card mode that does not exist, ...): the field takes its fresh value and the rest
// of the record is kept, so a single bad value never costs the player their progress.
#include <string>
#include <vector>

#include "game/save/PlayerData.hpp"

namespace game {

// Longest text a field keeps; every name and description the game writes is far shorter.
inline constexpr std::size_t kMaxSavedTextLength = 1024;

// Repairs the record in place; one line per repaired field, naming it and the refused value.
std::vector<std::string> RepairRefusedValues(PlayerData& data);

}  // namespace game
