/*
 * Gives the shared enumerations their fixed names and turns a game mode's name back into its
 * value.
 */
#include "game/base/GameTypes.hpp"

namespace game {

std::string_view ToString(GameModes mode) {
  switch (mode) {
    case GameModes::Challenge: return "Challenge";
    case GameModes::TimeTrail: return "TimeTrail";
    case GameModes::Practice: return "Practice";
  }
  return "Unknown";
}

std::string_view ToString(HazardTypes hazard) {
  switch (hazard) {
    case HazardTypes::None: return "None";
    case HazardTypes::Gravity: return "Gravity";
    case HazardTypes::Wind: return "Wind";
    case HazardTypes::Asteroid: return "Asteroid";
  }
  return "Unknown";
}

// Anything other than CleanShot reads "Normal", even an out-of-range number, for which the other
// two overloads answer "Unknown".
std::string_view ToString(GoalType goal) { return goal == GoalType::CleanShot ? "CleanShot" : "Normal"; }

// Matches against ToString, so spelling and case must agree: "Practice" parses, "practice" does
// not. A new mode must join this list to be parsed.
std::optional<GameModes> ParseGameModes(std::string_view text) {
  for (const GameModes mode : {GameModes::Challenge, GameModes::TimeTrail, GameModes::Practice}) {
    if (ToString(mode) == text) return mode;
  }
  return std::nullopt;
}

}  // namespace game
