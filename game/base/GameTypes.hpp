#pragma once
// The enumerations the whole game shares; their numbers are part of the save file.
#include <cstdint>
#include <optional>
#include <string_view>

namespace game {

enum class GameModes : std::int32_t { Challenge = 0, TimeTrail = 1, Practice = 2 };
enum class HazardTypes : std::int32_t { None = 0, Gravity = 1, Wind = 2, Asteroid = 3 };
enum class GoalType : std::int32_t { Normal = 0, CleanShot = 1 };

std::string_view ToString(GameModes mode);
std::string_view ToString(HazardTypes hazard);
std::string_view ToString(GoalType goal);
std::optional<GameModes> ParseGameModes(std::string_view text);

}  // namespace game
