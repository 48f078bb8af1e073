/*
 * Drives the overlay panel as a small state machine of two flags and a few named sequences.
 * isPanelToggled is false while the panel moves, and isGameStatPanelActive tells whether it counts
 * as open. Level, advertisement and purchase broadcasts, button clicks and the back key end up in
 * a handful of actions, which set the texts and pages and then open or fold the panel through
 * ToggleStatPanel. Actions that leave a page run as sequences that wait for the fold before they
 * touch the game or the menu. Movement and fades are tweens identified by name, so a reversal
 * replaces the running one and goes on from the values it left.
 */
#include "game/ui/GameStatUIController.hpp"

#include <algorithm>

#include <utility>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Gamepad.hpp"
#include "engine/input/Input.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/ApplicationFocus.hpp"
#include "game/services/GoogleAdsManager.hpp"
#include "game/cards/AchievementLevelLoader.hpp"
#include "game/core/GameManager.hpp"
#include "game/gameplay/CheerPrompts.hpp"
#include "game/gameplay/ScoreManager.hpp"
#include "game/save/SaveManager.hpp"
#include "game/shop/BackboardListScroller.hpp"
#include "game/shop/BallListScroller.hpp"

namespace game {
namespace {

// Separate names let the panel's movement, a button's action and the waiting summary run side by
// side. The names are also questions the code asks: kGameOverSequence running means the summary
// has not been shown yet, and kActionSequence running means an action is already dealing with the
// panel.
constexpr const char* kPanelSequence = "StatPanelToggle";
constexpr const char* kActionSequence = "StatPanelAction";
constexpr const char* kGameOverSequence = "StatPanelGameOver";
constexpr const char* kCollectDimSequence = "StatPanelCollectDim";

}  // namespace

engine::WorldInstance<GameStatUIController> GameStatUIController::instance;

// The first controller to wake takes the instance and a later one leaves it alone. Hiding the
// pages here makes ShownPage answer "none" until something is opened.
void GameStatUIController::Awake() {
  if (instance == nullptr) instance = this;
  HideAllPages();
}

// The instance is cleared only by its owner, so destroying a second controller does not unregister
// the first.
void GameStatUIController::OnDestroy() {
  clicks_.Clear();
  if (instance == this) instance = nullptr;
}

void GameStatUIController::OnEnable() {
  Bind(GameManager::LevelEndedBroadcast, [this] {
    ShowPauseButton(false);
    OnGameOver();
  });
  Bind(GameManager::LevelStartedBroadcast, [this] {
    ShowPauseButton(true);
    CloseForANewLevel();
  });
  // Nothing to close here: ContinueSequence has waited for the panel to fold before it calls
  // LevelContinued.
  Bind(GameManager::LevelContinuedBroadcast, [this] { ShowPauseButton(true); });
  // A phone app sent to the background, a window that loses focus: a running level waits paused.
  Bind(engine::ApplicationFocus::For(world()).focusChanged, [this](bool focused) {
    // TogglePause would resume a game that is already paused, so the pause is checked first.
    // Regaining the focus does nothing, and the player resumes by hand.
    if (!focused && GameManager::instance != nullptr && !GameManager::instance->isGamePaused) TogglePause();
  });
  Bind(GameManager::CoinCollectedBroadcast, [this](std::int32_t total) { UpdateCoinCollectedUI(total); });
  Bind(BallListScroller::NewBallPurchasedBroadcast, [this](const std::string& name, std::int32_t left) { OnNewBallPurchased(name, left); });
  Bind(GoogleAdsManager::AdRewardedBroadcast, [this] { OnRewardAdRewarded(); });
  Bind(GoogleAdsManager::RewardAdFailedBroadcast, [this] { OnRewardAdFailed(); });
  // Backboards share the ball's handler because it ignores the name and uses just the coins left.
  Bind(BackboardListScroller::NewBackboardPurchasedBroadcast, [this](const std::string& name, std::int32_t left) { OnNewBallPurchased(name, left); });
}

void GameStatUIController::Start() {
  WireButton(pauseButton, [this] { TogglePause(); });
  WireButton(resumeButton, [this] { TogglePause(); });
  WireButton(pausedHomeButton, [this] { GoHome(); });
  WireButton(retryButton, [this] { RestartCurrentLevel(); });
  WireButton(gameOverHomeButton, [this] { GoHome(); });
  WireButton(retryChallengeButton, [this] { RestartCurrentLevel(); });
  // Next starts no card itself: it leads back to the menu with the card deck opened.
  WireButton(nextChallengeButton, [this] { GoToAchievementScreen(); });
  WireButton(noThanksButton, [this] { WatchAdToContinueRejected(); });
  WireButton(watchAdToContinueButton, [this] { WatchAdToContinueGame(); });
  WireButton(collectRewardButton, [this] { CollectReward(); });
  WireButton(challengeHomeButton, [this] { GoHome(); });
  WireButton(acceptChallengeButton, [this] { AcceptNewChallenge(); });
  WireButton(denyChallengeButton, [this] { DenyNewChallenge(); });
  // The broadcasts report changes only, so the current state is read once here; a level that is
  // already running still gets its pause button.
  ShowPauseButton(GameManager::instance != nullptr && !GameManager::instance->isGameOver);
  // The closed pose is set by hand, without ClosePanel: patch height 0, panel and pages
  // transparent, lines empty. The first MoveFrame and FillLines start from these values.
  if (backPatch) backPatch->sizeDelta = glm::vec2(0.0F);
  if (auto* group = panelGroup.Get()) group->alpha = 0.0F;
  ShowPagesFor(0.0F);
  for (const auto& line : linesWhite) {
    if (line) line->fillAmount = 0.0F;
  }
  if (SaveManager::instance != nullptr) UpdateCoinCollectedUI(SaveManager::instance->playerData.totalCoinsCollected);
}

void GameStatUIController::Update() {
  // A pad unplugged mid-level leaves its player with no hands on the game: the level waits paused.
  const auto* pad = world().FindSystem<engine::Gamepad>();
  const GameManager* game = GameManager::instance;
  // The pause is checked because TogglePause works both ways: on a paused game the lost pad would
  // resume it.
  if (pad != nullptr && pad->lostThisFrame() && game != nullptr && !game->isGameOver && !game->isGamePaused) {
    TogglePause();
    // Leaving here keeps an Escape pressed in the same frame from toggling a second time.
    return;
  }
  const auto* input = world().FindSystem<engine::Input>();
  if (input == nullptr) return;
  if (!input->GetKeyDown(engine::Key::Escape) && !input->GetKeyDown(engine::Key::Home)) return;
  // Back from the score summary is the way home, back from a card's offer its refusal; during a
  // level it is the pause.
  if (isGameStatPanelActive && isPanelToggled) {
    const std::string page = ShownPage();
    if (page == "gameOver") {
      GoHome();
      return;
    }
    if (page == "newChallenge") {
      DenyNewChallenge();
      return;
    }
  }
  TogglePause();
}

void GameStatUIController::WireButton(const engine::Ref<engine::Button>& button, std::function<void()> onClick) {
  clicks_.Add(button, std::move(onClick));
}

void GameStatUIController::SetPage(engine::ObjectHandle page, bool shown) {
  if (engine::GameObject* object = world().Resolve(page)) object->SetActive(shown);
}

void GameStatUIController::HideAllPages() {
  SetPage(gamePausedPanel, false);
  SetPage(gameOverPanel, false);
  SetPage(challengeCompleteStatPanel, false);
  SetPage(newChallengeStatPanel, false);
}

void GameStatUIController::SetHeader(const std::string& text) {
  if (headerLabel) headerLabel->text = text;
}

void GameStatUIController::SetLine(const std::string& text) {
  if (lineLabel) lineLabel->text = text;
}

// One tween moves the whole frame: a tween's id names one tween, and a new one stops its namesake.
void GameStatUIController::MoveFrame(float patchHeight, float semiCircleHeight, float duration, engine::Ease ease) {
  engine::TweenManager& tweens = engine::TweenManager::For(world());
  tweens.Kill(kToggleTween);
  auto* patch = backPatch.Get();
  auto* upper = upperSemiCircleRoot.Get();
  auto* lower = lowerSemiCircleRoot.Get();
  const float patchFrom = patch != nullptr ? patch->sizeDelta.y : 0.0F;
  const float upperFrom = upper != nullptr ? upper->anchoredPosition.y : 0.0F;
  const float lowerFrom = lower != nullptr ? lower->anchoredPosition.y : 0.0F;
  const auto lerp = [](float from, float to, float t) { return from + (to - from) * t; };
  // Pages follow the frame's height only on the way up. On the way down FadeWordsOut owns their
  // alpha, and two tweens writing it would fight.
  const bool opening = patchHeight > 0.0F;
  tweens.Start({.duration = duration, .ease = ease, .realTime = true, .id = kToggleTween, .guard = gameObject().handle()}, nullptr,
               [=, this](float t) {
                 // A Back ease leaves the range 0 to 1: OutBack carries the patch a little past
                 // 700 before it settles, and InBack makes it swell a little before it shrinks.
                 // ShowPagesFor clamps, so the overshoot does not reach the alpha.
                 const float height = lerp(patchFrom, patchHeight, t);
                 if (opening) ShowPagesFor(height / kPatchHeight);
                 if (patch != nullptr) patch->sizeDelta = {0.0F, height};
                 if (upper != nullptr) upper->anchoredPosition.y = lerp(upperFrom, semiCircleHeight, t);
                 if (lower != nullptr) lower->anchoredPosition.y = lerp(lowerFrom, -semiCircleHeight, t);
               });
}

// The lines and the panel's own fade run as one tween, for the same reason.
void GameStatUIController::FillLines(float to, float duration) {
  engine::TweenManager& tweens = engine::TweenManager::For(world());
  tweens.Kill(kLineFillTween);
  // Each line is paired with its present fill, so a reversal continues from there: a line at 0.5
  // sent to 0 stands at 0.25 when t is 0.5. The list is copied into the tween because it outlives
  // this call.
  std::vector<std::pair<engine::Image*, float>> lines;
  for (const auto& line : linesWhite) {
    if (auto* image = line.Get()) lines.emplace_back(image, image->fillAmount);
  }
  auto* group = panelGroup.Get();
  const float groupFrom = group != nullptr ? group->alpha : 0.0F;
  tweens.Start({.duration = duration, .realTime = true, .id = kLineFillTween, .guard = gameObject().handle()}, nullptr,
               [lines, group, groupFrom, to](float t) {
                 for (const auto& [image, from] : lines) image->fillAmount = from + (to - from) * t;
                 if (group != nullptr) group->alpha = groupFrom + (to - groupFrom) * t;
               });
}

void GameStatUIController::ShowPagesFor(float openness) {
  auto* pages = pagesGroup.Get();
  if (pages == nullptr) return;
  // Below three quarters open the pages' rows would crowd into each other and under the header.
  constexpr float kFirstShown = 0.75F;
  constexpr float kFullyShown = 0.95F;
  // Maps openness 0.75 to alpha 0 and 0.95 to alpha 1. With a patch of 595 out of 700 the openness
  // is 0.85 and the alpha 0.5; at 350 the raw value is -1.25 and clamps to 0.
  pages->alpha = std::clamp((openness - kFirstShown) / (kFullyShown - kFirstShown), 0.0F, 1.0F);
  // Presses wait for full alpha, so a half-faded button cannot be hit while the frame is still
  // moving.
  pages->interactable = pages->blocksRaycasts = pages->alpha >= 1.0F;
}

// The words go in 0.12 seconds, well before the frame has folded. Presses are cut at once rather
// than at the end of the fade, so a page on its way out cannot start another action.
void GameStatUIController::FadeWordsOut() {
  engine::TweenManager& tweens = engine::TweenManager::For(world());
  tweens.Kill(kWordsFadeTween);
  auto* caption = captionGroup.Get();
  auto* pages = pagesGroup.Get();
  if (pages != nullptr) pages->interactable = pages->blocksRaycasts = false;
  const float captionFrom = caption != nullptr ? caption->alpha : 0.0F;
  const float pagesFrom = pages != nullptr ? pages->alpha : 0.0F;
  tweens.Start({.duration = kWordsFadeSeconds, .realTime = true, .id = kWordsFadeTween, .guard = gameObject().handle()}, nullptr,
               [=](float t) {
                 if (caption != nullptr) caption->alpha = captionFrom * (1.0F - t);
                 if (pages != nullptr) pages->alpha = pagesFrom * (1.0F - t);
               });
}

void GameStatUIController::ShowPauseButton(bool shown) {
  auto* group = cg_pauseButton.Get();
  if (group == nullptr) return;
  group->alpha = shown ? 1.0F : 0.0F;
  group->interactable = group->blocksRaycasts = shown;
}

void GameStatUIController::ToggleStatPanel(bool isEnabled) { StartSequence(isEnabled ? OpenPanel() : ClosePanel(), kPanelSequence); }

// Opening takes 0.85 seconds of real time at the default speed: 0.55 of hold while the lines draw,
// then 0.3 for the frame. The two flags turn true together at the end, and ShowGameOverWhenOpen
// waits for that moment.
engine::Sequence GameStatUIController::OpenPanel() {
  isPanelToggled = false;
  if (GameManager::instance != nullptr && GameManager::instance->gameModes == GameModes::Practice) SetLine("Highscore: --");
  if (auto* group = backPatchGroup.Get()) group->interactable = group->blocksRaycasts = true;
  // A fade left over from an interrupted close would go on pulling the words to 0, so it is
  // stopped before the caption is restored. The pages' alpha is then worked out again from the
  // patch's present height.
  engine::TweenManager::For(world()).Kill(kWordsFadeTween);
  if (auto* caption = captionGroup.Get()) caption->alpha = 1.0F;
  ShowPagesFor(backPatch ? backPatch->sizeDelta.y / kPatchHeight : 0.0F);
  // gameOverPanelSpeed is a duration in seconds, not a rate: a larger value makes the panel
  // slower. At 0.3 the lines take 0.6 seconds, so they are still finishing as the frame starts at
  // 0.55.
  FillLines(1.0F, 2.0F * gameOverPanelSpeed);
  co_await engine::RealSeconds(kOpenHoldSeconds);
  MoveFrame(kPatchHeight, kSemiCircleHeight, gameOverPanelSpeed, engine::Ease::OutBack);
  co_await engine::RealSeconds(gameOverPanelSpeed);
  isGameStatPanelActive = true;
  isPanelToggled = true;
}

// Closing runs in two stages of 0.6 seconds at the default speed: the frame folds, then the lines
// empty. FoldThen relies on the length of the first stage, so the two must change together.
engine::Sequence GameStatUIController::ClosePanel() {
  isPanelToggled = false;
  if (auto* group = backPatchGroup.Get()) group->interactable = group->blocksRaycasts = false;
  FadeWordsOut();
  MoveFrame(0.0F, 0.0F, 2.0F * gameOverPanelSpeed, engine::Ease::InBack);
  co_await engine::RealSeconds(2.0F * gameOverPanelSpeed);
  FillLines(0.0F, 2.0F * gameOverPanelSpeed);
  co_await engine::RealSeconds(2.0F * gameOverPanelSpeed);
  // The pages stay active, though faded, until this point, so ShownPage still names the old page
  // during the fold. Dropping showRewardAdToContinue means that a reward arriving after the close
  // finds no request to answer.
  isGameStatPanelActive = false;
  HideAllPages();
  showRewardAdToContinue = false;
  isPanelToggled = true;
}

// Pauses or resumes depending on isGameStatPanelActive, which is flipped here at once, ahead of
// the animation. During a resume it is therefore already false while the panel still folds, which
// is why waits for a closed panel also test isPanelToggled.
void GameStatUIController::TogglePause() {
  GameManager* game = GameManager::instance;
  if (game == nullptr || game->isGameOver) return;
  // The panel open or moving over a running level without a pause (the card offered as the tutorial
  // ends, a closing end screen) shows no pause to end and takes no pause page over it.
  if (!game->isGamePaused && (isGameStatPanelActive || !isPanelToggled)) return;
  SetPage(gamePausedPanel, true);
  // A press while the pause page is still opening is dropped; the game stays paused and the next
  // press after the opening resumes it.
  if (!isPanelToggled) return;
  isGameStatPanelActive = !isGameStatPanelActive;
  if (!isGameStatPanelActive) {
    world().time().timeScale = 1.0F;
    game->isGamePaused = false;
    SetHeader("<size=100>Game resumed");
    if (pauseButtonLabel) pauseButtonLabel->text = "resumed";
    engine::log::Info("game resumed");
    GameResumeBroadcast.Raise();
  } else {
    // The clock stops before the panel opens. OpenPanel and its tweens run on real time, otherwise
    // the pause page would freeze half way.
    world().time().timeScale = 0.0F;
    SetHeader("<size=100>Game paused");
    if (pauseButtonLabel) pauseButtonLabel->text = "Resume";
    game->isGamePaused = true;
    engine::log::Info("game paused");
    GamePausedBroadcast.Raise();
  }
  ToggleStatPanel(isGameStatPanelActive);
}

// A level started another way than through the panel (the console, the menu) clears an end screen away.
void GameStatUIController::CloseForANewLevel() {
  // The summary's sequence is checked too, because isGameStatPanelActive is still false while an
  // end screen opens. A running action is left alone: RestartCurrentLevel calls LevelStarted from
  // inside its own sequence, with the panel already closed.
  const bool shown = isGameStatPanelActive || IsSequenceRunning(kGameOverSequence);
  if (!shown || IsSequenceRunning(kActionSequence)) return;
  // Stopped first, so the summary does not appear on a panel that is being folded.
  StopSequence(kGameOverSequence);
  ToggleStatPanel(false);
}

void GameStatUIController::OnGameOver() {
  // GoHome sets this flag before it calls LevelEnded, so leaving for the menu opens no end screen
  // over it.
  if (menuManager && menuManager->isMenuShowing) return;
  ToggleStatPanel(true);
  // Marked here as well as in OpenPanel, so the panel counts as moving from this call on, whether
  // or not the sequence has begun.
  isPanelToggled = false;
  if (AchievementItem* card = ActiveCard()) {
    ChallengeEnded(*card);
  } else {
    SetHeader("<size=100>Game over");
    StartSequence(ShowGameOverWhenOpen(), kGameOverSequence);
  }
  if (ScoreManager::instance != nullptr && ScoreManager::instance->scoreLabel) ScoreManager::instance->scoreLabel->text.clear();
}

// The numbers are filled in before the page is activated. By then the frame is open and the pages
// have full alpha, so the summary appears complete instead of fading in.
engine::Sequence GameStatUIController::ShowGameOverWhenOpen() {
  engine::Until opened([this] { return isGameStatPanelActive; });
  co_await opened;
  if (ScoreManager::instance != nullptr) ScoreManager::instance->DisplayGameOverStat();
  if (auto* row = replayRow.Get()) row->ClearStatus();
  SetPage(gameOverPanel, true);
}

void GameStatUIController::SavePendingBestScore() {
  // The running sequence is the sign that DisplayGameOverStat is still to come. Once it has ended,
  // or for a card level, there is nothing to rescue.
  if (!IsSequenceRunning(kGameOverSequence) || ScoreManager::instance == nullptr) return;
  ScoreManager::instance->SaveBestScore();
}

engine::Sequence GameStatUIController::CloseThen(std::function<void()> next) {
  ToggleStatPanel(false);
  // Both flags are tested: a panel still opening after a level also has isGameStatPanelActive
  // false, and only isPanelToggled tells it from a closed one.
  engine::Until closed([this] { return !isGameStatPanelActive && isPanelToggled; });
  co_await closed;
  co_await engine::Seconds(kLeaveDelaySeconds);
  next();
}

engine::Sequence GameStatUIController::FoldThen(std::function<void()> next) {
  ToggleStatPanel(false);
  co_await engine::RealSeconds(2.0F * gameOverPanelSpeed);
  next();
}

// From press to new level takes about 1.7 seconds at default speed: 1.2 for the whole close and
// 0.5 of delay. Marking the game over meanwhile makes TogglePause refuse, so no pause can slip in
// between.
void GameStatUIController::RestartCurrentLevel() {
  engine::log::Info("restarting game");
  if (GameManager::instance != nullptr) GameManager::instance->isGameOver = true;
  StartSequence(CloseThen([] {
                  if (GameManager::instance != nullptr) GameManager::instance->LevelStarted();
                }),
                kActionSequence);
}

// Undoes a pause without touching the panel, since GoHome folds it itself; TogglePause would start
// a second fold. A game that is not paused gets no resume broadcast.
void GameStatUIController::EndPause() {
  GameManager* game = GameManager::instance;
  if (game == nullptr || !game->isGamePaused) return;
  world().time().timeScale = 1.0F;
  game->isGamePaused = false;
  GameResumeBroadcast.Raise();
}

void GameStatUIController::GoHome() {
  GameManager* game = GameManager::instance;
  // Must come before isGameOver is set below, as that flag tells a level abandoned midway from one
  // that had already ended.
  if (game != nullptr && !game->isGameOver) PauseBroadcasts::LevelLeftBroadcast.Raise();
  if (game != nullptr) {
    game->activeAchievement.Reset();
    game->isGameOver = true;
  }
  if (auto* menu = menuManager.Get()) menu->isMenuShowing = true;
  EndPause();
  StartSequence(FoldThen([this] {
                  if (auto* menu = menuManager.Get()) menu->ShowMenu();
                  if (GameManager::instance != nullptr) GameManager::instance->LevelEnded();
                }),
                kActionSequence);
}

void GameStatUIController::UpdateCoinCollectedUI(std::int32_t totalCoinsValue) {
  if (coinCounterLabel) coinCounterLabel->text = std::to_string(totalCoinsValue);
}

void GameStatUIController::PlayRewardCollectEfx() {
  engine::ParticleSystem* flight = rewardCollectEfx.Get();
  if (flight == nullptr) return;
  if (auto* aim = rewardCollectAim.Get()) aim->AimBetweenUI();
  flight->Play();
}

void GameStatUIController::OnNewBallPurchased(const std::string& /*purchasedBallName*/, std::int32_t remainingCoins) {
  UpdateCoinCollectedUI(remainingCoins);
}

// Null stands for a free game as well as for a missing manager or an active object of another
// type. Callers use it to choose between card pages and the plain summary.
AchievementItem* GameStatUIController::ActiveCard() const {
  if (GameManager::instance == nullptr) return nullptr;
  return dynamic_cast<AchievementItem*>(GameManager::instance->activeAchievement.Get());
}

void GameStatUIController::ShowButton(const engine::Ref<engine::Button>& button, bool shown, bool pressable) {
  auto* live = button.Get();
  if (live == nullptr) return;
  live->gameObject().SetActive(shown);
  // Pressable defaults to true, so showing a button again also revives it: ShowWatchAdToContinue
  // brings back the button that WatchAdToContinueGame spent on an earlier failure.
  live->interactable = pressable;
}

// A won card gets the victory page, with Collect pressable only if its reward is still unpaid. A
// lost one gets the continue offer when an advertisement is ready, and the plain failure page
// otherwise.
void GameStatUIController::ChallengeEnded(AchievementItem& card) {
  SetPage(challengeCompleteStatPanel, true);
  SetPage(rewardRow, card.isUnlocked);
  if (card.isUnlocked) {
    shownRewardCollected_ = card.isCollected;
    SetHeader("<size=100>Victory!!");
    SetLine("Challenge completed");
    ShowButton(retryChallengeButton, false);
    ShowButton(noThanksButton, false);
    ShowButton(watchAdToContinueButton, false);
    ShowButton(nextChallengeButton, true);
    ShowButton(collectRewardButton, true, !card.isCollected);
    if (rewardLabel) rewardLabel->text = std::to_string(card.rewardValue);
    return;
  }
  showRewardAdToContinue = false;
  GoogleAdsManager* ads = GoogleAdsManager::instance;
  if (ads != nullptr && ads->isRewardAdLoadedAndReadyToShow) {
    ShowWatchAdToContinue();
    return;
  }
  // This load does not change the present page, which is chosen right below without waiting; an
  // advertisement that arrives can serve a later failure.
  if (ads != nullptr) ads->LoadRewardedAd();
  ShowFailedChallengeScreen();
}

void GameStatUIController::ShowWatchAdToContinue() {
  SetHeader("<size=100>Failed!!");
  SetLine("Watch ad to continue");
  ShowButton(watchAdToContinueButton, true);
  ShowButton(noThanksButton, true);
  ShowButton(retryChallengeButton, false);
  ShowButton(nextChallengeButton, false);
  ShowButton(collectRewardButton, false);
  if (rewardLabel) rewardLabel->text.clear();
}

void GameStatUIController::ShowFailedChallengeScreen() {
  SetHeader("<size=100>Failed!!");
  SetLine("Try a different challenge?");
  ShowButton(watchAdToContinueButton, false);
  ShowButton(noThanksButton, false);
  ShowButton(retryChallengeButton, true);
  ShowButton(nextChallengeButton, true);
  ShowButton(collectRewardButton, false);
  if (rewardLabel) rewardLabel->text.clear();
}

void GameStatUIController::WatchAdToContinueGame() {
  if (auto* button = watchAdToContinueButton.Get()) button->interactable = false;
  showRewardAdToContinue = true;
  if (GoogleAdsManager::instance != nullptr) GoogleAdsManager::instance->ShowRewardedAd();
}

void GameStatUIController::WatchAdToContinueRejected() {
  showRewardAdToContinue = false;
  ShowFailedChallengeScreen();
}

// Leaving by GoHome or GoToAchievementScreen clears the active card, and No thanks hides the
// watch-ad button, so each of these ends the offer.
bool GameStatUIController::IsContinueOfferOpen() const {
  const GameManager* game = GameManager::instance;
  const engine::Button* watchAd = watchAdToContinueButton.Get();
  return game != nullptr && game->isGameOver && isGameStatPanelActive && ActiveCard() != nullptr && ShownPage() == "challengeResult" &&
         watchAd != nullptr && watchAd->gameObject().activeSelf();
}

void GameStatUIController::OnRewardAdRewarded() {
  if (!showRewardAdToContinue) return;
  // Cleared before the check, so one request is answered at most once, even if a second reward is
  // reported.
  showRewardAdToContinue = false;
  // Any later advertisement that pays, whatever it was shown for, must not bring back a level the
  // player has left: the reward continues only the level whose offer is still open.
  if (!IsContinueOfferOpen()) {
    engine::log::Info("A reward came after the continue offer was left; the level stays ended");
    return;
  }
  StartSequence(ContinueSequence(), kActionSequence);
}

// The offer stays on screen with its watch-ad button spent; the reward no longer waits for an ad.
void GameStatUIController::OnRewardAdFailed() { showRewardAdToContinue = false; }

// The level goes on 0.85 seconds of game time after the panel has closed: 0.5 until the prompt and
// 0.35 more for the player to get ready.
engine::Sequence GameStatUIController::ContinueSequence() {
  engine::log::Info("challenge continues");
  ToggleStatPanel(false);
  engine::Until closed([this] { return !isGameStatPanelActive && isPanelToggled; });
  co_await closed;
  co_await engine::Seconds(0.5);
  if (CheerPrompts::instance != nullptr) CheerPrompts::instance->ShowCheerPrompt("Game Continues");
  co_await engine::Seconds(0.35);
  if (GameManager::instance != nullptr) GameManager::instance->LevelContinued();
}

void GameStatUIController::CollectReward() {
  AchievementItem* card = ActiveCard();
  // The page's own flag is needed beside the card's: after payment the active card may be gone,
  // and the button still looks pressable while the amount counts down. Both kinds of second press
  // end here.
  if (shownRewardCollected_ || (card != nullptr && card->isCollected)) {
    engine::log::Info("coin already collected , so returning");
    return;
  }
  if (card == nullptr) return;
  shownRewardCollected_ = true;
  card->CollectCoins();
  // Without a counter this stays 0, and the button dims without waiting for a countdown.
  float countSeconds = 0.0F;
  if (auto* counter = countTweener.Get()) {
    counter->targetText = rewardLabel;
    counter->StartTweener(static_cast<float>(card->rewardValue), 0.0F);
    countSeconds = counter->duration;
  }
  StartSequence(DimCollectWhenCounted(countSeconds), kCollectDimSequence);
  PlayRewardCollectEfx();
}

engine::Sequence GameStatUIController::DimCollectWhenCounted(float seconds) {
  co_await engine::Seconds(seconds);
  if (auto* button = collectRewardButton.Get()) button->interactable = false;
}

void GameStatUIController::GoToAchievementScreen() {
  GameManager* game = GameManager::instance;
  if (game != nullptr) {
    game->activeAchievement.Reset();
    game->isGameOver = true;
  }
  // The menu is brought up before the deck, and both as soon as the frame has folded. Unlike
  // GoHome, this path raises no level-left broadcast and does not call LevelEnded.
  StartSequence(FoldThen([this] {
                  if (auto* menu = menuManager.Get()) {
                    menu->isMenuShowing = true;
                    menu->ShowMenu();
                  }
                  if (auto* deck = achievementManager.Get()) deck->OpenAchievements();
                }),
                kActionSequence);
}

void GameStatUIController::ShowNewChallengeAvailable(AchievementItem& newAchievement) {
  newAchievementItem = world().MakeRef(newAchievement);
  SetHeader("<size=100>Beat this!!");
  // A target of 1 with CleanShot reads "Get 1 clean shot!!"; a target of 3 with another goal type
  // reads "Get 3 goals!!".
  const bool single = newAchievement.goalTarget < 2;
  const char* suffix = newAchievement.goalType == GoalType::CleanShot ? (single ? " clean shot!!" : " clean shots!!") : (single ? " goal!!" : " goals!!");
  SetLine("Get " + std::to_string(newAchievement.goalTarget) + suffix);
  ToggleStatPanel(true);
  SetPage(newChallengeStatPanel, true);
}

// The level is asked for at once, without waiting for the fold. If the offered card no longer
// exists, the panel still closes and no level starts.
void GameStatUIController::AcceptNewChallenge() {
  ToggleStatPanel(false);
  AchievementItem* card = newAchievementItem.Get();
  if (card == nullptr) return;
  if (AchievementLevelLoader* loader = card->achievementLevelLoader.Get()) loader->StartGameFromOffer(*card);
}

void GameStatUIController::DenyNewChallenge() { StartSequence(DenySequence(), kActionSequence); }

// Refusing starts a level in the mode already chosen, 2 seconds of game time after the panel has
// closed, which leaves the prompts time to be read.
engine::Sequence GameStatUIController::DenySequence() {
  ToggleStatPanel(false);
  engine::Until closed([this] { return !isGameStatPanelActive && isPanelToggled; });
  co_await closed;
  if (CheerPrompts::instance != nullptr) {
    CheerPrompts::instance->ShowCheerPrompt("Challenge denied");
    CheerPrompts::instance->ShowCheerPrompt("Beat your highscore");
  }
  co_await engine::Seconds(2.0);
  if (auto* menu = menuManager.Get(); menu != nullptr && GameManager::instance != nullptr) menu->StartGame(GameManager::instance->gameModes);
}

// The first active page in this order wins. Update and IsContinueOfferOpen compare these strings,
// so a renamed page must be renamed there too.
std::string GameStatUIController::ShownPage() const {
  const auto shown = [this](engine::ObjectHandle page) {
    const engine::GameObject* object = world().Resolve(page);
    return object != nullptr && object->activeSelf();
  };
  if (shown(gamePausedPanel)) return "paused";
  if (shown(gameOverPanel)) return "gameOver";
  if (shown(challengeCompleteStatPanel)) return "challengeResult";
  if (shown(newChallengeStatPanel)) return "newChallenge";
  return "none";
}

void GameStatUIController::WriteState(nlohmann::ordered_json& state) const {
  state["isGameStatPanelActive"] = isGameStatPanelActive;
  state["isPanelToggled"] = isPanelToggled;
  state["page"] = ShownPage();
  state["header"] = headerLabel ? headerLabel->text : "";
  state["line"] = lineLabel ? lineLabel->text : "";
  state["pauseButtonLabel"] = pauseButtonLabel ? pauseButtonLabel->text : "";
  state["coinCounter"] = coinCounterLabel ? coinCounterLabel->text : "";
  state["showRewardAdToContinue"] = showRewardAdToContinue;
  state["rewardLabel"] = rewardLabel ? rewardLabel->text : "";
  const SummaryReplayRow* row = replayRow.Get();
  state["replayStatus"] = row != nullptr ? row->status() : "";
  state["exportedReplay"] = row != nullptr ? row->exportedFile() : "";
  // A button that is not wired is written as null. "shown" is the button's own active flag, so it
  // keeps ShowButton's last setting even after the page around it has been hidden; read it
  // together with "page".
  const auto buttonState = [](const engine::Ref<engine::Button>& button) -> nlohmann::ordered_json {
    if (!button) return nullptr;
    return {{"shown", button->gameObject().activeSelf()}, {"pressable", button->interactable}};
  };
  state["buttons"] = {{"retryChallengeButton", buttonState(retryChallengeButton)}, {"watchAdToContinueButton", buttonState(watchAdToContinueButton)},
                      {"noThanksButton", buttonState(noThanksButton)},             {"nextChallengeButton", buttonState(nextChallengeButton)},
                      {"collectRewardButton", buttonState(collectRewardButton)}};
}

}  // namespace game
