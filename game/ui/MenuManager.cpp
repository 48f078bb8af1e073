/*
 * Runs the main menu by fading canvas groups, whose alpha also tells which page is open. A mode
 * button leads through PromptGameModeDecision, which either starts the tutorial level or runs
 * ModeStartSequence, and that ends in StartGame or in a card offer on the stat panel. When the
 * tutorial completes, OnTutorialComplete feeds the remembered choice back into the same path.
 * Other managers are reached through their static instances, which are checked for null before
 * use.
 */
#include "game/ui/MenuManager.hpp"

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/UiTweens.hpp"
#include "game/cards/AchievementGenerator.hpp"
#include "game/cards/AchievementItem.hpp"
#include "game/cards/AchievementLevelLoader.hpp"
#include "game/cards/AchievementManager.hpp"
#include "game/core/GameManager.hpp"
#include "game/core/SceneLoader.hpp"
#include "game/gameplay/BallManager.hpp"
#include "game/gameplay/CheerPrompts.hpp"
#include "game/gameplay/ScoreManager.hpp"
#include "game/gameplay/TutorialManager.hpp"
#include "game/shop/BackboardInventory.hpp"
#include "game/shop/BackboardListScroller.hpp"
#include "game/shop/BallListScroller.hpp"
#include "game/shop/BallsInventory.hpp"
#include "game/ui/GameStatUIController.hpp"

namespace game {
namespace {

void ShowPrompt(const char* text) {
  if (CheerPrompts::instance != nullptr) CheerPrompts::instance->ShowCheerPrompt(text);
}

}  // namespace

engine::WorldInstance<MenuManager> MenuManager::instance;

void MenuManager::Awake() {
  // The first menu to wake keeps the slot. OnDestroy empties it only for the menu that holds it,
  // so a second one going away does not unregister the first.
  if (instance == nullptr) instance = this;
  Bind(TutorialManager::TutorialCompletedBroadcast, [this] { OnTutorialComplete(); });
  // However a level starts (a mode choice, a restart, the console), the menu makes way for it.
  Bind(GameManager::LevelStartedBroadcast, [this] {
    // StartGame has already hidden the menu by the time it starts a level, so this check keeps the
    // fades from being started twice.
    if (isMenuShowing) HideMenu();
  });
  if (cg_background) cg_background->alpha = 0.0F;
  if (cg_multiPlayer) {
    cg_multiPlayer->alpha = 1.0F;
    cg_multiPlayer->interactable = cg_multiPlayer->blocksRaycasts = true;
  }
  if (cg_singlePlayer) {
    cg_singlePlayer->alpha = 0.0F;
    cg_singlePlayer->interactable = cg_singlePlayer->blocksRaycasts = false;
  }
}

void MenuManager::OnDestroy() {
  if (instance == this) instance = nullptr;
  clicks_.Clear();
}

void MenuManager::Start() {
  // A missing group is only reported. ToggleCanvasGroup skips an empty reference, so the rest of
  // the menu goes on working.
  if (!cg_foreground || !cg_background || !cg_multiPlayer || !cg_singlePlayer) {
    engine::log::Error("MenuManager on '{}': a menu group is missing; the menu cannot show or hide", gameObject().name());
  }
  Wire(singlePlayerButton, [this] { ShowSinglePlayer(); });
  Wire(multiPlayerButton, [this] { ShowMultiplayer(); });
  Wire(challengeButton, [this] { PromptGameModeDecision(GameModes::Challenge); });
  Wire(timeTrailButton, [this] { PromptGameModeDecision(GameModes::TimeTrail); });
  Wire(practiceButton, [this] { PromptGameModeDecision(GameModes::Practice); });
  // This button is optional. It is tested here because Wire would log an error for a missing one.
  if (modeBackButton) Wire(modeBackButton, [this] { GoBack(); });
  ToggleCanvasGroup(cg_background, 0.0F, 0.0F);
  FlickerTitle();
}

void MenuManager::Update() {
  const auto* input = world().FindSystem<engine::Input>();
  // Escape is acted on only while the menu shows, so pressing it during a level does not change
  // the menu's pages.
  if (input != nullptr && input->GetKeyDown(engine::Key::Escape) && isMenuShowing) GoBack();
}

void MenuManager::AddBackStep(std::function<bool()> closeIfOpen) { backSteps_.push_back(std::move(closeIfOpen)); }

void MenuManager::ShowForeground(bool shown) { ToggleCanvasGroup(cg_foreground, shown ? 1.0F : 0.0F, kMenuFadeSeconds); }

bool MenuManager::GoBack() {
  // The steps are asked from the newest to the oldest, and the first to return true ends the
  // search, so one press closes one overlay.
  for (auto step = backSteps_.rbegin(); step != backSteps_.rend(); ++step) {
    if ((*step)()) return true;
  }
  // Any alpha above 0 counts as open, so going back also works while the mode page is still fading
  // in.
  if (cg_singlePlayer && cg_singlePlayer->alpha > 0.0F) {
    ToggleCanvasGroup(cg_singlePlayer, 0.0F, 0.0F);
    ToggleCanvasGroup(cg_multiPlayer, 1.0F, kModePageFadeSeconds);
    return true;
  }
  return false;
}

void MenuManager::Wire(const engine::Ref<engine::Button>& button, std::function<void()> onClick) {
  if (button.Get() == nullptr) {
    engine::log::Error("MenuManager on '{}': a menu button is missing", gameObject().name());
    return;
  }
  clicks_.Add(button, std::move(onClick));
}

void MenuManager::ToggleCanvasGroup(const engine::Ref<engine::CanvasGroup>& group, float alpha, float fadeDuration) const {
  auto* live = group.Get();
  if (live == nullptr) return;
  // The tween id is the object's name, so groups need distinct names: two that share one would
  // stop each other's fades.
  const std::string& id = live->gameObject().name();
  // The running fade has to stop before the new one starts, or both would write the same alpha.
  engine::TweenManager::For(world()).Kill(id);
  // Input switches at once, not at the end of the fade: a group on its way out takes no more
  // clicks, and one fading in can be clicked straight away.
  live->interactable = live->blocksRaycasts = alpha != 0.0F;
  engine::ui::FadeGroup(*live, alpha, {.duration = fadeDuration, .id = id});
}

void MenuManager::FlickerTitle() const {
  if (auto* title = titleFlicker.Get()) title->StartFlicker(0.0F);
}

void MenuManager::StartGame(GameModes gameMode) {
  HideMenu();
  if (GameManager::instance == nullptr) {
    engine::log::Error("MenuManager: no GameManager; the level cannot start");
    return;
  }
  // The mode is set before LevelStarted, so whatever runs at the level start reads the new mode
  // and not the last one.
  GameManager::instance->gameModes = gameMode;
  GameManager::instance->LevelStarted();
}

void MenuManager::ShowMenu() {
  isMenuShowing = true;
  FlickerTitle();
  // The pages are reset with zero duration while the foreground fades in around them, so the menu
  // reopens on its first page even if it was left on the mode page.
  ToggleCanvasGroup(cg_background, 0.0F, 0.0F);
  ToggleCanvasGroup(cg_singlePlayer, 0.0F, 0.0F);
  ToggleCanvasGroup(cg_multiPlayer, 1.0F, 0.0F);
  ToggleCanvasGroup(cg_foreground, 1.0F, kMenuFadeSeconds);
}

void MenuManager::HideMenu() {
  ToggleCanvasGroup(cg_foreground, 0.0F, kMenuFadeSeconds);
  isMenuShowing = false;
  // The background group runs opposite to the foreground: 1 while the menu is hidden, 0 while it
  // shows.
  ToggleCanvasGroup(cg_background, 1.0F, kMenuFadeSeconds);
}

void MenuManager::ShowSinglePlayer() {
  if (GameManager::instance != nullptr) GameManager::instance->IsMultiplayer(false);
  ToggleCanvasGroup(cg_multiPlayer, 0.0F, 0.0F);
  ToggleCanvasGroup(cg_singlePlayer, 1.0F, kModePageFadeSeconds);
}

void MenuManager::ShowMultiplayer() {
  if (BallManager::instance != nullptr) BallManager::instance->DisbaleActiveBall();
  if (auto* stage = stageController.Get()) stage->DisableGround(kGroundLowerSeconds);
  // The fade of 0.35 seconds and the ground's 0.45 both fit inside the 0.5 delay handed to the
  // scene loader. Keep that delay the longest when changing any of them.
  ToggleCanvasGroup(cg_foreground, 0.0F, kLeaveFadeSeconds);
  if (SceneLoader::instance == nullptr) {
    engine::log::Error("MenuManager: no SceneLoader; the two-player scene cannot load");
    return;
  }
  SceneLoader::instance->LoadMultiplayerScene(kMultiplayerLoadDelay);
}

void MenuManager::PromptGameModeDecision(GameModes gameMode) {
  HideMenu();
  TutorialManager* tutorial = TutorialManager::instance;
  // A scene without a TutorialManager counts as having the tutorial done.
  if (tutorial == nullptr || tutorial->isTutorialCompleted) {
    // This must come before the sequence: AnyChallengesForthisGameMode matches cards against the
    // GameManager's mode, not against the argument passed along here.
    if (GameManager::instance != nullptr) GameManager::instance->gameModes = gameMode;
    StartSequence(ModeStartSequence(gameMode), "ModeStartSequence");
    return;
  }
  // StartGame below overwrites the GameManager's mode with Practice, so the choice is kept on the
  // tutorial. Choosing TimeTrail, for example, plays a Practice level first, and
  // OnTutorialComplete then reads TimeTrail back from here.
  tutorial->userInitiatedGameMode = gameMode;
  choiceAwaitsTutorial_ = true;
  StartGame(GameModes::Practice);
}

void MenuManager::OnTutorialComplete() {
  if (!choiceAwaitsTutorial_ || TutorialManager::instance == nullptr) return;
  // Cleared before the call below, which sets it again if the tutorial does not yet count as
  // completed.
  choiceAwaitsTutorial_ = false;
  // The tutorial's goals are no figure of the mode that follows: its lead-in and card offer show no score.
  if (ScoreManager::instance != nullptr && ScoreManager::instance->scoreLabel) ScoreManager::instance->scoreLabel->text.clear();
  PromptGameModeDecision(TutorialManager::instance->userInitiatedGameMode);
}

engine::Sequence MenuManager::ModeStartSequence(GameModes gameMode) {
  co_await engine::Seconds(0.5);
  // Practice never looks for a card. Its level starts 3 seconds after the choice: 0.5, 0.5 and 2.
  if (gameMode == GameModes::Practice) {
    co_await engine::Seconds(0.5);
    ShowPrompt("Practice Mode");
    co_await engine::Seconds(2.0);
    StartGame(GameModes::Practice);
    co_return;
  }
  if (AchievementItem* card = AnyChallengesForthisGameMode()) {
    ShowPrompt("New Challenge available");
    // The card could be destroyed during the wait, so a reference is carried across it and looked
    // up again afterwards, not the raw pointer.
    const engine::Ref<AchievementItem> offered = world().MakeRef(*card);
    co_await engine::Seconds(kOfferAfterBannerSeconds);
    // The stat panel offers the card; its accept or refuse buttons start the level.
    AchievementItem* live = offered.Get();
    // If the card is gone or there is no stat panel, control falls through to the ordinary start
    // below, so the choice still leads to a level.
    if (live != nullptr && GameStatUIController::instance != nullptr) {
      GameStatUIController::instance->ShowNewChallengeAvailable(*live);
      co_return;
    }
  }
  ShowPrompt("Beat your highscore");
  ShowPrompt("Game begins now");
  co_await engine::Seconds(2.0);
  StartGame(gameMode);
}

bool MenuManager::ShowShopItem(ShopKind kind, const std::string& name) {
  const GameManager* game = GameManager::instance;
  // Without a GameManager no level can be running, so the request goes ahead.
  if (game != nullptr && !game->isGameOver) return false;
  const bool ball = kind == ShopKind::Ball;
  ShopScroller* list = ball ? static_cast<ShopScroller*>(world().FindFirst<BallListScroller>()) : world().FindFirst<BackboardListScroller>();
  ShopPanel* shop = ball ? static_cast<ShopPanel*>(world().FindFirst<BallsInventory>()) : world().FindFirst<BackboardInventory>();
  // ShowItem comes last in the chain so that the list is asked for the item only once both the
  // list and its panel are known to exist.
  if (list == nullptr || shop == nullptr || !list->ShowItem(name)) return false;
  StartSequence(OpenShopWhenHome(world().MakeRef(*shop)), "OpenShopWhenHome");
  return true;
}

engine::Sequence MenuManager::OpenShopWhenHome(engine::Ref<ShopPanel> shop) {
  GameStatUIController* panel = GameStatUIController::instance;
  if (panel != nullptr && (panel->isGameStatPanelActive || !panel->isPanelToggled)) {
    panel->GoHome();
    // The wait ends as soon as the foreground's alpha leaves 0, which is at the start of the
    // menu's fade in and not at its end.
    engine::Until home([this] { return cg_foreground && cg_foreground->alpha > 0.0F; });
    co_await home;
  }
  if (auto* deck = world().FindFirst<AchievementManager>(); deck != nullptr && deck->IsPanelOpen()) deck->CloseAchievements();
  // The reference is looked up again because the wait above may have outlasted the shop.
  if (ShopPanel* live = shop.Get()) live->Open();
}

AchievementItem* MenuManager::AnyChallengesForthisGameMode() const {
  const AchievementGenerator* deck = achievementGenerator.Get();
  if (deck == nullptr || GameManager::instance == nullptr || BallManager::instance == nullptr) return nullptr;
  // Deck order decides: when several locked cards fit both the mode and the ball, the first one is
  // returned. Empty references are passed over.
  for (const auto& ref : deck->achievementitems) {
    AchievementItem* card = ref.Get();
    if (card != nullptr && !card->isUnlocked && card->gameModes == GameManager::instance->gameModes &&
        card->ballName == BallManager::instance->activeBallName) {
      return card;
    }
  }
  return nullptr;
}

void MenuManager::WriteState(nlohmann::ordered_json& state) const {
  state["isMenuShowing"] = isMenuShowing;
  // A missing group is reported as 0, the same as a hidden one.
  const auto alpha = [](const engine::Ref<engine::CanvasGroup>& group) { return group ? group->alpha : 0.0F; };
  state["cg_foreground"] = alpha(cg_foreground);
  state["cg_multiPlayer"] = alpha(cg_multiPlayer);
  state["cg_singlePlayer"] = alpha(cg_singlePlayer);
}

}  // namespace game
