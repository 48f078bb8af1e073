/*
 * Takes a card from the press of its play button to the start of its level. LoadAchievementLevel
 * checks the ball, hands the card to GameManager, clears the deck and menu from the screen and
 * starts the timed sequence. StartGameFromOffer enters that sequence directly, without the
 * ownership check or the equipping. The sequence runs on this component, not on the card, because
 * the card is switched off along with the closed panel.
 */
#include "game/cards/AchievementLevelLoader.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/cards/AchievementGenerator.hpp"
#include "game/cards/AchievementItem.hpp"
#include "game/cards/AchievementManager.hpp"
#include "game/core/GameManager.hpp"
#include "game/gameplay/BallManager.hpp"
#include "game/gameplay/CheerPrompts.hpp"
#include "game/save/SaveManager.hpp"
#include "game/shop/BallListScroller.hpp"
#include "game/core/MainMenu.hpp"

namespace game {
namespace {

void Cheer(const std::string& text) {
  // Without a CheerPrompts instance the text is dropped, and the level still starts.
  if (CheerPrompts::instance != nullptr) CheerPrompts::instance->ShowCheerPrompt(text);
}

}  // namespace

// When the shop is present its answer is final, and the save record is not asked. Without the
// shop, a missing database, save manager or catalogue entry counts as not owned.
bool AchievementLevelLoader::IsBallOwned(const std::string& ballName) const {
  if (const BallListScroller* shop = ballListScroller.Get()) {
    for (const auto& entry : shop->balls) {
      if (const BallsScrollerItem* ball = entry.Get(); ball != nullptr && ball->ballName == ballName && ball->isPurchased) return true;
    }
    return false;
  }
  const BallManager* balls = BallManager::instance;
  if (balls == nullptr || !balls->ballsDatabaseScriptableObj || SaveManager::instance == nullptr) return false;
  const BallsDatabase* entry = balls->ballsDatabaseScriptableObj->Find(ballName);
  if (entry == nullptr) return false;
  const std::vector<std::string>& bought = SaveManager::instance->playerData.purchasedBalls;
  // A ball that costs 0 is owned without being in the bought list.
  return entry->ballCost == 0 || std::find(bought.begin(), bought.end(), ballName) != bought.end();
}

void AchievementLevelLoader::LoadAchievementLevel(AchievementItem& achievementItem) {
  if (!IsBallOwned(achievementItem.ballName)) {
    achievementItem.ShowPrompt(achievementItem.ballName + " is not purchased.");
    return;
  }
  GameManager* gm = GameManager::instance;
  if (gm == nullptr) {
    engine::log::Error("AchievementLevelLoader: no GameManager; the card cannot be played");
    return;
  }
  // Has to be set before the level starts, since AchievementListener reads it when the
  // level-started broadcast arrives.
  gm->activeAchievement = world().MakeRef<AchievementTerms>(achievementItem);
  if (auto* deck = achievementManager.Get()) deck->CloseAchievements();
  if (BallManager::instance != nullptr) BallManager::instance->NewBallEquipped(achievementItem.ballName);
  if (auto* menu = menuManager.Get()) menu->HideMenu();
  StartGameAfterInstructions(achievementItem);
}

void AchievementLevelLoader::StartGameAfterInstructions(AchievementItem& achievementItem) {
  StartSequence(StartAfterInstructions(world().MakeRef(achievementItem), 0.5F), kStartSequence);
}

void AchievementLevelLoader::StartGameFromOffer(AchievementItem& achievementItem) {
  StartSequence(StartAfterInstructions(world().MakeRef(achievementItem), 0.0F), kStartSequence);
}

// Holds the card by Ref and checks it after each wait, since the card may be destroyed meanwhile;
// the level is then not started. With a lead of 0.5 s the level starts 0.5 + 2.5 = 3.0 s after the
// call.
engine::Sequence AchievementLevelLoader::StartAfterInstructions(engine::Ref<AchievementItem> card, float leadSeconds) {
  // The start from an offer does not pass through LoadAchievementLevel, so the active card is set
  // here too.
  if (GameManager::instance != nullptr) GameManager::instance->activeAchievement = world().MakeRef<AchievementTerms>(*card);
  if (leadSeconds > 0.0F) co_await engine::Seconds(leadSeconds);
  if (!card) co_return;
  Cheer(AchievementGenerator::ShortTerms(card->goalTarget, card->goalType));
  Cheer("Game Begins now!!!");
  if (leadSeconds > 0.0F) {
    co_await engine::Seconds(2.5);
  } else {
    // A CheerPrompts instance that goes away also ends this wait, so the start cannot hang on it.
    engine::Until lastPromptShown([] { return CheerPrompts::instance == nullptr || CheerPrompts::instance->cheerPromptsStack.empty(); });
    co_await lastPromptShown;
  }
  if (!card) co_return;
  if (auto* menu = menuManager.Get()) {
    menu->StartGame(card->gameModes);
  } else {
    engine::log::Error("AchievementLevelLoader: no main menu; the card's level cannot start");
  }
}

}  // namespace game
