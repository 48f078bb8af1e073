#pragma once
// Draws the terms of a new challenge card at random, scaled by the player's level and experience,
// writes its description and saves it. Also holds the deck's card items, in the saved list's order.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Random.hpp"
#include "game/save/PlayerData.hpp"
#include "game/shop/BallsDatabase.hpp"

namespace game {

class AchievementItem;
class AchievementSaveLoad;

// What a draw depends on.
struct CardDrawInputs {
  std::int32_t playerLevel = 1;
  std::int32_t levelXP = 1;
  std::int32_t totalCoinsCollected = 0;
  const std::vector<std::string>* purchasedBalls = nullptr;
  const BallCatalogue* catalogue = nullptr;
};

class AchievementGenerator : public engine::Component {
 public:
  static constexpr std::int32_t kMaxGoalTarget = 100;
  static constexpr std::int32_t kMaxCleanShotTarget = 30;
  static constexpr std::int32_t kHazardTypeCount = 4;

  std::vector<engine::Ref<AchievementItem>> achievementitems;
  std::shared_ptr<const BallCatalogue> ballDatabaseScritableObj;
  std::string achievementDesc;
  engine::Ref<AchievementSaveLoad> achievementSaveLoad;

  // A new card, already saved at the end of the list.
  SavedAchievements GenerateCleanShotTask();

  // The draws of one card, in their order, from the given generator (isUnlocked false).
  [[nodiscard]] static SavedAchievements DrawCard(engine::Random& random, const CardDrawInputs& inputs);
  // The long description the saved record keeps.
  [[nodiscard]] static std::string Describe(std::int32_t target, GoalType goalType, GameModes mode, const std::string& ballName, HazardTypes hazard);
  // The short form a card shows: "Get 3 goals", "Get 1 clean shot".
  [[nodiscard]] static std::string ShortTerms(std::int32_t target, GoalType goalType);

  // Position of the item in the deck; -1 when it is not there.
  [[nodiscard]] int IndexOf(const AchievementItem& item) const;
};

}  // namespace game
