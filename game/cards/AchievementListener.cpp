/*
 * Counts the goals of the running level and compares them with the card being played. A level
 * start takes a snapshot of mode, ball and card and zeroes the counters; each goal then updates
 * the counters, the progress label and the test for a met card. A met card is unlocked, saved
 * under its deck position, and the level is ended. The deck's list and the saved list must stay in
 * the same order, because one index is used for both here, when a card is saved and when it is
 * removed.
 */
#include "game/cards/AchievementListener.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/cards/AchievementGenerator.hpp"
#include "game/cards/AchievementItem.hpp"
#include "game/cards/AchievementSaveLoad.hpp"
#include "game/core/GameManager.hpp"
#include "game/gameplay/BallController.hpp"
#include "game/gameplay/BallManager.hpp"
#include "game/gameplay/HazardManager.hpp"
#include "game/gameplay/Hoop.hpp"
#include "game/gameplay/ScoreManager.hpp"

namespace game {
namespace {

// Without a hazard manager, goals count as made with no hazard in force.
HazardTypes HazardInForce() { return HazardManager::instance != nullptr ? HazardManager::instance->hazardType : HazardTypes::None; }

}  // namespace

// Discards are not bound here: AchievementManager calls AchievmentDiscarded itself, after it has
// set isCollected on the card.
void AchievementListener::Awake() {
  Bind(GameManager::LevelStartedBroadcast, [this] { ResetListener(); });
  Bind(GameManager::LevelContinuedBroadcast, [this] { OnLevelContinued(); });
  Bind(Hoop::GoalSuccessBroadcast, [this](std::int32_t goalValue) { OnGoal(goalValue); });
  Bind(AchievementItem::AchivementCollectedBroadcast, [this] { OnAchievementCollected(); });
}

// CheckMet compares the card with the mode and ball stored here, so a change of either during the
// level does not alter what the level counts for.
void AchievementListener::ResetListener() {
  const GameManager* gm = GameManager::instance;
  gameMode = gm != nullptr ? gm->gameModes : GameModes::Challenge;
  activeBallName = BallManager::instance != nullptr ? BallManager::instance->activeBallName : std::string();
  totalGoals = goalDuringWind = goalDuringGravity = goalDuringAsteroid = 0;
  totalCeanShots = cleanShotDuringWind = cleanShotDuringGravity = cleanShotDuringAsteroid = 0;
  activeAchievement.Reset();
  if (gm == nullptr) return;
  // The game keeps the card by its terms; the deck's item is the same component.
  if (auto* card = dynamic_cast<AchievementItem*>(gm->activeAchievement.Get())) activeAchievement = world().MakeRef(*card);
}

// totalGoals grows by the goal's value, the other counters by one. A clean goal worth 2 during
// wind adds 2 to totalGoals and 1 each to totalCeanShots, goalDuringWind and cleanShotDuringWind.
void AchievementListener::OnGoal(std::int32_t goalValue) {
  totalGoals += goalValue;
  // A goal is clean when the ball has not been marked as collided. Without a ball controller it
  // does not count as clean.
  const bool clean = BallController::instance != nullptr && !BallController::instance->isBallCollided;
  if (clean) ++totalCeanShots;
  switch (HazardInForce()) {
    case HazardTypes::Wind:
      ++goalDuringWind;
      if (clean) ++cleanShotDuringWind;
      break;
    case HazardTypes::Gravity:
      ++goalDuringGravity;
      if (clean) ++cleanShotDuringGravity;
      break;
    case HazardTypes::Asteroid:
      ++goalDuringAsteroid;
      if (clean) ++cleanShotDuringAsteroid;
      break;
    case HazardTypes::None:
      break;
  }
  AchievementItem* card = activeAchievement.Get();
  if (card == nullptr) return;
  // Shown before the test, because CheckMet takes the target off the counters when the card is met
  // and the label would then miss the final count.
  ShowProgress(*card);
  CheckMet(*card);
}

void AchievementListener::ShowProgress(const AchievementItem& card) const {
  if (ScoreManager::instance == nullptr) return;
  ScoreManager::instance->IncrementAchievementScore(card.goalType == GoalType::Normal ? totalGoals : totalCeanShots, card.goalTarget);
}

std::int32_t* AchievementListener::CounterFor(const AchievementItem& card, HazardTypes inForce) {
  const bool goals = card.goalType == GoalType::Normal;
  // A card without a hazard is measured by the overall counters, whatever hazard is in force.
  if (card.hazard == HazardTypes::None) return goals ? &totalGoals : &totalCeanShots;
  switch (inForce) {
    case HazardTypes::Wind: return goals ? &goalDuringWind : &cleanShotDuringWind;
    case HazardTypes::Gravity: return goals ? &goalDuringGravity : &cleanShotDuringGravity;
    case HazardTypes::Asteroid: return goals ? &goalDuringAsteroid : &cleanShotDuringAsteroid;
    case HazardTypes::None: break;
  }
  // Reached for a hazard card while no hazard is in force; CheckMet then leaves the card open.
  return nullptr;
}

void AchievementListener::CheckMet(AchievementItem& card) {
  // The isUnlocked test keeps a card from being met and saved twice.
  if (card.isUnlocked || card.gameModes != gameMode || card.ballName != activeBallName) return;
  const std::int32_t* counter = CounterFor(card, HazardInForce());
  if (counter == nullptr || *counter < card.goalTarget) return;
  AchievementGenerator* deck = achievementGenerator.Get();
  const int position = deck != nullptr ? deck->IndexOf(card) : -1;
  card.UnlockAchievement();
  // The card still shows its claim button in this case, but its saved record is left unchanged.
  if (position < 0) {
    engine::log::Error("AchievementListener: the met card is not in the deck; it is not saved as met");
  } else if (AchievementSaveLoad* saver = achievementSaveLoad.Get()) {
    // Keeps the text the card shows; a card without a label gets the same short form built anew.
    const std::string shortText = card.achievementDesc ? card.achievementDesc->text : AchievementGenerator::ShortTerms(card.goalTarget, card.goalType);
    saver->ModifySavedAchievement(static_cast<std::size_t>(position), shortText, card.goalTarget, card.goalType, card.gameModes, card.ballName,
                                  card.hazard, card.rewardValue, true);
  }
  if (GameManager::instance != nullptr) GameManager::instance->LevelEnded();
  totalGoals -= card.goalTarget;
  totalCeanShots -= card.goalTarget;
  switch (card.hazard) {
    case HazardTypes::Wind: goalDuringWind -= card.goalTarget; cleanShotDuringWind -= card.goalTarget; break;
    case HazardTypes::Gravity: goalDuringGravity -= card.goalTarget; cleanShotDuringGravity -= card.goalTarget; break;
    case HazardTypes::Asteroid: goalDuringAsteroid -= card.goalTarget; cleanShotDuringAsteroid -= card.goalTarget; break;
    case HazardTypes::None: break;
  }
}

// A continued level keeps its counters, so the label only has to be drawn again.
void AchievementListener::OnLevelContinued() {
  if (const AchievementItem* card = activeAchievement.Get()) ShowProgress(*card);
}

void AchievementListener::OnAchievementCollected() { RemoveCollectedCard(); }

void AchievementListener::AchievmentDiscarded() { RemoveCollectedCard(); }

// Removes the first collected card and stops, so a call takes out one card at most. Both ways in
// set isCollected beforehand: CollectCoins before its broadcast, the discard sequence before its
// call.
void AchievementListener::RemoveCollectedCard() {
  AchievementGenerator* deck = achievementGenerator.Get();
  if (deck == nullptr) return;
  for (std::size_t i = 0; i < deck->achievementitems.size(); ++i) {
    AchievementItem* card = deck->achievementitems[i].Get();
    // An entry whose card is gone is passed over but keeps its place, so later indexes still fit
    // the saved list.
    if (card == nullptr || !card->isCollected) continue;
    card->DestroyCard();
    // In a deck of A, B and C with B collected, index 1 is erased here and in the saved list, and
    // C becomes 1 in both. Leaving out either step would make later saves hit the wrong record.
    deck->achievementitems.erase(deck->achievementitems.begin() + static_cast<std::ptrdiff_t>(i));
    if (AchievementSaveLoad* saver = achievementSaveLoad.Get()) saver->RemoveSavedAchievement(i);
    return;
  }
}

void AchievementListener::WriteState(nlohmann::ordered_json& state) const {
  state["activeAchievement"] = activeAchievement ? activeAchievement->gameObject().name() : "";
  state["gameMode"] = ToString(gameMode);
  state["activeBallName"] = activeBallName;
  state["totalGoals"] = totalGoals;
  state["goalDuringWind"] = goalDuringWind;
  state["goalDuringGravity"] = goalDuringGravity;
  state["goalDuringAsteroid"] = goalDuringAsteroid;
  state["totalCeanShots"] = totalCeanShots;
  state["cleanShotDuringWind"] = cleanShotDuringWind;
  state["cleanShotDuringGravity"] = cleanShotDuringGravity;
  state["cleanShotDuringAsteroid"] = cleanShotDuringAsteroid;
}

}  // namespace game
