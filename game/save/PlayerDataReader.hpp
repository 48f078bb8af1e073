#pragma once
// Reads a parsed player record field by field. A field whose value it cannot hold (a number out of its
// range, a fraction or text where a whole number goes, a list where a name goes, ...) keeps its fresh
// value and the rest of the record is read on, so one bad value never costs the player their progress;
// each such field is named in a repair line.
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/save/PlayerData.hpp"

namespace game {

// record must be a JSON object.
PlayerData ReadPlayerData(const nlohmann::ordered_json& record, std::vector<std::string>& repairs);

}  // namespace game
