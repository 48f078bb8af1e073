#pragma once
// The deck of challenge cards on the main menu's card panel: up to maxAchievements cards, a full deck
// at the first start, then one new card per refill interval, also across restarts (the time of the last
// new card is saved). A rewarded advertisement refills the deck; holding a card and watching one
// discards it. The panel also shows the ads manager's status texts.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/core/World.hpp"
#include "engine/platform/WallClock.hpp"
#include "engine/ui/Animator.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/ClickBindings.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/save/PlayerData.hpp"

namespace game {

class AchievementGenerator;
class AchievementItem;
class AchievementLevelLoader;
class AchievementListener;
class AchievementSaveLoad;

class AchievementManager : public engine::Component {
 public:
  static engine::WorldInstance<AchievementManager> Instance;

  static constexpr const char* kTimeKey = "TimeSinceLastAchievement";
  static constexpr const char* kPanelTween = "AchievementsFade";
  static constexpr const char* kAdStatusTween = "AdStatusFade";
  static constexpr const char* kHideAdStatus = "HideAdStatus";
  static constexpr const char* kRefillSequence = "RefillSequence";
  static constexpr const char* kRewardAdSequence = "RequestNewRewardAdLoad";
  static constexpr const char* kBlinkBool = "BlinkButton";
  static constexpr float kPanelFadeSeconds = 0.15F;
  static constexpr float kHeaderSlideSeconds = 0.25F;
  static constexpr float kAdStatusShownSeconds = 3.0F;
  static constexpr float kAdStatusFadeSeconds = 0.5F;

  std::int32_t maxAchievements = 10;
  std::int32_t totalAchievementInStack = 0;
  std::int32_t availableSlots = 0;
  bool watchingAds = false;
  bool isRewardAdCompleted = true;
  std::int32_t refillChallengeEverySeconds = 900;
  // Local ticks at which the current refill interval began; none until the deck first has a free slot.
  std::optional<engine::platform::Ticks> lastSavedTime;
  engine::platform::Ticks elapsedTimeSinceLastSave = 0;

  engine::Prefab achievementTemplate;
  engine::Ref<engine::RectTransform> scrollContent;
  engine::Ref<AchievementGenerator> achievenMentGenerator;
  engine::Ref<AchievementSaveLoad> achievementSaveLoad;
  engine::Ref<AchievementListener> achievementListener;
  engine::Ref<AchievementLevelLoader> achievementLevelLoader;
  engine::ObjectHandle bgPanel;
  // The panel's own canvas: switched off while the panel is closed, so a closed deck costs the frame
  // nothing but its refill clock.
  engine::ObjectHandle panelRoot;
  engine::Ref<engine::CanvasGroup> cg_AchievementPanel;
  engine::Ref<engine::RectTransform> headerRect;
  engine::Ref<engine::Button> openAchievementsButton;
  engine::Ref<engine::Button> closeAchievementsButton;
  engine::Ref<engine::Animator> openAchievementButtonAnim;
  engine::Ref<engine::Label> adStatusLabel;
  engine::Ref<engine::Label> countdownLabel;
  engine::Ref<engine::Button> adButton;
  engine::Ref<engine::Label> adButtonLabel;

  void OpenAchievements();
  void CloseAchievements();
  void WatchAds();
  void SetRewardAdCompleted() { isRewardAdCompleted = true; }
  void RewardAdFailed();
  void UpdateAdStatus(const std::string& message);
  void OnInterstitialClicked();
  void OnInterstitalClosed();
  void OnTutorialComplete();
  void OnAchievementCollected();
  void OnAchievementDiscarded(AchievementItem& discardItem);
  void GenerateNewAchievements(std::int32_t totalNewCards);
  void AnimateAchievementButton();

  // Now on the local wall clock, as the game reads it.
  [[nodiscard]] engine::platform::Ticks Now() const;
  [[nodiscard]] bool IsPanelOpen() const;

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void RebuildDeck();
  void CatchUp(engine::platform::Ticks savedTicks);
  void InitializeAchievementItem(AchievementItem& item, const SavedAchievements& record);
  AchievementItem* CreateCard();
  void FreeSlot();
  void SetRefillButton(bool pressable, std::string_view text) const;
  void SetCountdown(std::string_view text) const;
  // The panel's alpha and the header's slide, together under kPanelTween.
  void TweenPanel(float alpha, float headerX, bool takesInput, std::function<void()> onComplete = {});
  [[nodiscard]] float OffscreenX() const;
  void SetPanelRootActive(bool active) const;
  engine::Sequence RefillSequence(std::int32_t refill);
  engine::Sequence DiscardSequence(engine::Ref<AchievementItem> card);
  engine::Sequence LoadAndShowRewardAd();
  engine::Sequence HideAdStatus();

  void Wire(const engine::Ref<engine::Button>& button, std::function<void()> onClick);

  engine::ClickBindings clicks_;
};

}  // namespace game
