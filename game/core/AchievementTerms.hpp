#pragma once
// The terms of a challenge card as the level's components read them (score label, timer, hazards,
// goal values): the card item of the deck carries them, and GameManager points at the one being played.
#include <cstdint>
#include <string>

#include "engine/core/Component.hpp"
#include "game/base/GameTypes.hpp"

namespace game {

class AchievementTerms : public engine::Component {
 public:
  std::int32_t goalTarget = 0;
  GoalType goalType = GoalType::Normal;
  std::int32_t rewardValue = 0;
  bool isUnlocked = false;
  bool isCollected = false;
  GameModes gameModes = GameModes::Challenge;
  std::string ballName;
  HazardTypes hazard = HazardTypes::None;
};

}  // namespace game
