/*
 * Makes a challenge card from a few player numbers and a run of random draws. The drawing itself
 * is static and reads just its arguments, so the same generator state and inputs give the same
 * card; the order and number of draws are part of that result. GenerateCleanShotTask wraps it for
 * the live game: it collects the inputs from the managers, draws from the world's generator and
 * passes the card to the saver.
 */
#include "game/cards/AchievementGenerator.hpp"

#include <algorithm>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/cards/AchievementItem.hpp"
#include "game/cards/AchievementSaveLoad.hpp"
#include "game/core/GameManager.hpp"
#include "game/save/SaveManager.hpp"

namespace game {
namespace {

// Hazard draws map to these; the order is the card format's, not the enumeration's.
constexpr HazardTypes kHazardByDraw[] = {HazardTypes::None, HazardTypes::Wind, HazardTypes::Gravity, HazardTypes::Asteroid};

// The pointers lead into the catalogue, which must outlive them, and keep its order. With 50
// coins, balls costing 0 and 50 stay and one costing 100 stays only if already bought. A null
// purchase list counts as nothing bought.
std::vector<const BallsDatabase*> AffordableOrOwned(const CardDrawInputs& inputs) {
  std::vector<const BallsDatabase*> kept;
  if (inputs.catalogue == nullptr) return kept;
  for (const BallsDatabase& ball : inputs.catalogue->ballsDatabase) {
    const bool bought = inputs.purchasedBalls != nullptr &&
                        std::find(inputs.purchasedBalls->begin(), inputs.purchasedBalls->end(), ball.ballName) != inputs.purchasedBalls->end();
    if (ball.ballCost <= inputs.totalCoinsCollected || bought) kept.push_back(&ball);
  }
  return kept;
}

// Each phrase brings its own leading space, because Describe appends it straight to the ball name.
std::string HazardPart(HazardTypes hazard) {
  switch (hazard) {
    case HazardTypes::Gravity: return " when gravity surges ";
    case HazardTypes::Wind: return " when windy ";
    case HazardTypes::Asteroid: return " during asteroid showers ";
    case HazardTypes::None: break;
  }
  return "";
}

}  // namespace

SavedAchievements AchievementGenerator::DrawCard(engine::Random& random, const CardDrawInputs& inputs) {
  const std::int32_t level = inputs.playerLevel;
  SavedAchievements card;
  const int kind = random.Range(0, 5);
  // Two of the five values, 3 and 4, ask for clean shots, but only from level 2 on; below that the
  // value is drawn and the card stays Normal.
  card.goalType = kind >= 3 && level >= 2 ? GoalType::CleanShot : GoalType::Normal;
  const std::int32_t bound = card.goalType == GoalType::Normal ? kMaxGoalTarget : kMaxCleanShotTarget;
  // At level 3 with 10 experience the ceiling is 16. With 40 experience it would be 46, which a
  // clean-shot card cuts to 30. The lower limit keeps it at 1 even for zero inputs.
  const std::int32_t ceiling = std::clamp(inputs.levelXP + 2 * level, 1, bound);
  card.goalTarget = random.Range(1, ceiling);
  card.gameMode = random.Range(0, 2) == 0 ? GameModes::Challenge : GameModes::TimeTrail;

  const std::vector<const BallsDatabase*> kept = AffordableOrOwned(inputs);
  // Called even for an empty list, so the sequence of calls to the generator does not depend on
  // it.
  const int pick = random.Range(0, static_cast<int>(kept.size()));
  if (kept.empty()) {
    engine::log::Error("AchievementGenerator: the ball catalogue has no free ball; the card names none");
  } else {
    card.ballName = kept[static_cast<std::size_t>(pick)]->ballName;
  }

  card.hazardType = HazardTypes::None;
  // The level limits which entries can come up: level 1 reaches just None, level 2 adds Wind,
  // level 3 Gravity and level 4 Asteroid. The clamp keeps higher levels inside the table. None can
  // be drawn here too, which leaves an ordinary card.
  if (random.Range(0, 5) >= 3) card.hazardType = kHazardByDraw[random.Range(0, std::clamp(level, 0, kHazardTypeCount))];
  if (card.hazardType == HazardTypes::None) {
    card.rewardValue = card.goalType == GoalType::Normal ? card.goalTarget : 2 * card.goalTarget;
  } else {
    // Replaces the target drawn above. The upper bound is exclusive, so the target is 2 or 3 and
    // the reward 10 or 15, for goals and clean shots alike.
    card.goalTarget = random.Range(2, 4);
    card.rewardValue = 5 * card.goalTarget;
  }
  // Written last, since the hazard branch may have changed the target.
  card.desc = Describe(card.goalTarget, card.goalType, card.gameMode, card.ballName, card.hazardType);
  card.isUnlocked = false;
  return card;
}

std::string AchievementGenerator::Describe(std::int32_t target, GoalType goalType, GameModes mode, const std::string& ballName, HazardTypes hazard) {
  const bool one = target < 2;
  const char* suffix = goalType == GoalType::Normal ? (one ? " goal in " : " goals in ") : (one ? " clean shot in " : " clean shots in ");
  return "Get " + std::to_string(target) + suffix + std::string(ToString(mode)) + " mode with a " + ballName + HazardPart(hazard);
}

std::string AchievementGenerator::ShortTerms(std::int32_t target, GoalType goalType) {
  const bool one = target < 2;
  const char* suffix = goalType == GoalType::Normal ? (one ? " goal" : " goals") : (one ? " clean shot" : " clean shots");
  return "Get " + std::to_string(target) + suffix;
}

// Without a GameManager the defaults of CardDrawInputs apply. The purchase list and catalogue are
// borrowed for the draw, not copied. The card is returned even when there is no saver to keep it.
SavedAchievements AchievementGenerator::GenerateCleanShotTask() {
  CardDrawInputs inputs;
  if (const GameManager* gm = GameManager::instance) {
    inputs.playerLevel = gm->playerLevel;
    inputs.levelXP = gm->levelXP;
    inputs.totalCoinsCollected = gm->totalCoinsCollected;
  }
  if (SaveManager::instance != nullptr) inputs.purchasedBalls = &SaveManager::instance->playerData.purchasedBalls;
  inputs.catalogue = ballDatabaseScritableObj.get();
  const SavedAchievements card = DrawCard(world().random(), inputs);
  achievementDesc = card.desc;
  if (AchievementSaveLoad* saver = achievementSaveLoad.Get()) {
    saver->SaveNewAchievement(card.desc, card.goalTarget, card.goalType, card.gameMode, card.ballName, card.hazardType, card.rewardValue, false);
  } else {
    engine::log::Error("AchievementGenerator: no card saver; the new card is not saved");
  }
  return card;
}

// Compares addresses, so two cards with equal terms are still told apart.
int AchievementGenerator::IndexOf(const AchievementItem& item) const {
  for (std::size_t i = 0; i < achievementitems.size(); ++i) {
    if (achievementitems[i].Get() == &item) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace game
