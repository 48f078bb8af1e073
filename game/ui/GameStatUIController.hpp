#pragma once
// The one overlay panel of the scene "Game" that sits over a level: the pause page and the score
// summary of a free game. It opens and closes with one animation whatever it shows (two half-circles
// parting around a patch, white lines drawing in), on real time so that it plays while paused. Each
// end-screen action first closes the panel, waits for the close to finish, and then starts the next
// level or returns to the menu. It also keeps the coin counter up to date.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Broadcast.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/render/ParticleSystem.hpp"
#include "engine/tween/Ease.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/ClickBindings.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/cards/AchievementItem.hpp"
#include "game/cards/AchievementManager.hpp"
#include "game/core/PauseBroadcasts.hpp"
#include "game/ui/CountTweener.hpp"
#include "game/ui/MenuManager.hpp"
#include "game/ui/ParticleUIAttracter.hpp"
#include "game/ui/SummaryReplayRow.hpp"

namespace game {

class GameStatUIController : public engine::Component {
 public:
  static engine::WorldInstance<GameStatUIController> instance;
  static inline engine::WorldBroadcast<>& GamePausedBroadcast = PauseBroadcasts::GamePausedBroadcast;
  static inline engine::WorldBroadcast<>& GameResumeBroadcast = PauseBroadcasts::GameResumeBroadcast;

  static constexpr const char* kLineFillTween = "whiteLineFill";
  static constexpr const char* kToggleTween = "StatUIToggle";
  static constexpr float kOpenHoldSeconds = 0.55F;
  static constexpr float kPatchHeight = 700.0F;
  static constexpr float kSemiCircleHeight = 350.0F;
  static constexpr float kLeaveDelaySeconds = 0.5F;
  static constexpr const char* kWordsFadeTween = "statPanelWords";
  static constexpr float kWordsFadeSeconds = 0.12F;

  // The panel's frame: two half-circles and the patch between them, whose group takes the taps.
  engine::Ref<engine::RectTransform> upperSemiCircleRoot;
  engine::Ref<engine::RectTransform> lowerSemiCircleRoot;
  engine::Ref<engine::RectTransform> backPatch;
  engine::Ref<engine::CanvasGroup> backPatchGroup;
  std::vector<engine::Ref<engine::Image>> linesWhite;
  // The whole panel with its veil: it fades in as the lines draw and out as they empty, so a closed
  // panel leaves nothing on screen.
  engine::Ref<engine::CanvasGroup> panelGroup;
  // The panel's words: the header and its line on the upper half, the pages inside the patch. A page
  // shows, and takes presses, only once the frame has nearly opened; all the words go as the frame
  // starts to fold, so no text of the panel is drawn over another of its own or over the next page.
  engine::Ref<engine::CanvasGroup> captionGroup;
  engine::Ref<engine::CanvasGroup> pagesGroup;
  // The pause button shows while a level runs.
  engine::Ref<engine::CanvasGroup> cg_pauseButton;
  float gameOverPanelSpeed = 0.3F;

  engine::Ref<engine::Label> headerLabel;
  engine::Ref<engine::Label> lineLabel;
  engine::ObjectHandle gameOverPanel;
  engine::ObjectHandle gamePausedPanel;
  engine::Ref<engine::Button> pauseButton;
  engine::Ref<engine::Label> pauseButtonLabel;
  engine::Ref<engine::Button> resumeButton;
  engine::Ref<engine::Button> pausedHomeButton;
  engine::Ref<engine::Button> retryButton;
  engine::Ref<engine::Button> gameOverHomeButton;
  engine::Ref<SummaryReplayRow> replayRow;
  engine::Ref<engine::Label> coinCounterLabel;
  engine::Ref<MenuManager> menuManager;

  // The card pages: the result of a played card (victory, or failure with the continue offer) and
  // the offer of a new card before a level.
  engine::ObjectHandle challengeCompleteStatPanel;
  engine::ObjectHandle newChallengeStatPanel;
  engine::Ref<engine::Button> retryChallengeButton;
  engine::Ref<engine::Button> watchAdToContinueButton;
  engine::Ref<engine::Button> noThanksButton;
  engine::Ref<engine::Button> nextChallengeButton;
  engine::Ref<engine::Button> collectRewardButton;
  engine::Ref<engine::Button> challengeHomeButton;
  engine::Ref<engine::Button> acceptChallengeButton;
  engine::Ref<engine::Button> denyChallengeButton;
  engine::Ref<engine::Label> rewardLabel;
  engine::ObjectHandle rewardRow;  // the reward's coin and amount, shown on a victory only
  engine::Ref<CountTweener> countTweener;
  // Coins flying from the reward to the coin counter when it is collected; it is aimed again before
  // each flight, as the camera follows the ball.
  engine::Ref<engine::ParticleSystem> rewardCollectEfx;
  engine::Ref<ParticleUIAttracter> rewardCollectAim;
  engine::Ref<AchievementManager> achievementManager;

  bool isGameStatPanelActive = false;
  bool isPanelToggled = true;
  bool showRewardAdToContinue = false;
  engine::Ref<AchievementItem> newAchievementItem;

  void ShowNewChallengeAvailable(AchievementItem& newAchievement);
  void AcceptNewChallenge();
  void DenyNewChallenge();
  void CollectReward();
  void WatchAdToContinueGame();
  void WatchAdToContinueRejected();
  void OnRewardAdRewarded();
  void OnRewardAdFailed();
  void GoToAchievementScreen();

  void TogglePause();
  void OnGameOver();
  void RestartCurrentLevel();
  void GoHome();
  void UpdateCoinCollectedUI(std::int32_t totalCoinsValue);
  void OnNewBallPurchased(const std::string& purchasedBallName, std::int32_t remainingCoins);
  // The summary saves a free level's best once the panel has opened; a program ended while it still
  // opens saves that best here instead of losing it.
  void SavePendingBestScore();

  // Which page the panel shows: "paused", "gameOver", "challengeResult", "newChallenge" or "none".
  [[nodiscard]] std::string ShownPage() const;
  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void ToggleStatPanel(bool isEnabled);
  engine::Sequence OpenPanel();
  engine::Sequence ClosePanel();
  engine::Sequence ShowGameOverWhenOpen();
  // Closes the panel, waits for it to be closed and kLeaveDelaySeconds of game time, then runs next.
  engine::Sequence CloseThen(std::function<void()> next);
  // Closes the panel and runs next as soon as its frame has folded, while its lines still recede: a
  // page the player asked for (the menu, the deck) comes up without an empty court between.
  engine::Sequence FoldThen(std::function<void()> next);
  void WireButton(const engine::Ref<engine::Button>& button, std::function<void()> onClick);
  void SetPage(engine::ObjectHandle page, bool shown);
  void HideAllPages();
  void SetHeader(const std::string& text);
  void SetLine(const std::string& text);
  void MoveFrame(float patchHeight, float semiCircleHeight, float duration, engine::Ease ease);
  void FillLines(float to, float duration);
  // The pages' alpha for a frame this far open (the patch's height over its open height).
  void ShowPagesFor(float openness);
  void FadeWordsOut();
  void ShowPauseButton(bool shown);
  void ChallengeEnded(AchievementItem& card);
  void ShowWatchAdToContinue();
  void ShowFailedChallengeScreen();
  engine::Sequence ContinueSequence();
  // The failure page of the played card is open with its continue offer.
  [[nodiscard]] bool IsContinueOfferOpen() const;
  engine::Sequence DenySequence();
  [[nodiscard]] AchievementItem* ActiveCard() const;
  void ShowButton(const engine::Ref<engine::Button>& button, bool shown, bool pressable = true);
  void PlayRewardCollectEfx();
  // Once the reward has counted down, Collect has nothing left to give and stops looking pressable.
  engine::Sequence DimCollectWhenCounted(float seconds);
  // The result page's reward was paid: a claimed card leaves the deck while its page still shows.
  bool shownRewardCollected_ = false;

  engine::ClickBindings clicks_;
  void CloseForANewLevel();
  // The level ends while paused only by going home; resuming puts the clock back.
  void EndPause();
};

}  // namespace game
