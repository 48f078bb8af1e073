#pragma once
// One challenge card of the deck: shows its terms, a play button while open and a claim button once
// met, pays its reward when claimed, and is thrown away by touching and holding it for 2 s and
// watching a rewarded advertisement.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Broadcast.hpp"
#include "engine/core/Color.hpp"
#include "engine/core/Handle.hpp"
#include "engine/core/Sequence.hpp"
#include "engine/ui/Button.hpp"
#include "engine/ui/CanvasGroup.hpp"
#include "engine/ui/ClickBindings.hpp"
#include "engine/ui/Image.hpp"
#include "engine/ui/Label.hpp"
#include "engine/ui/PointerTarget.hpp"
#include "engine/ui/RectTransform.hpp"
#include "game/core/AchievementTerms.hpp"

namespace engine {
class ScrollList;
}

namespace game {

class AchievementLevelLoader;

class AchievementItem : public AchievementTerms, public engine::PointerTarget {
 public:
  static engine::WorldBroadcast<> AchivementCollectedBroadcast;
  static engine::WorldBroadcast<AchievementItem&> AchievementDiscardedBroadcast;

  static constexpr float kHoldInstructionSeconds = 0.5F;
  static constexpr const char* kRewardAdSequence = "RequestNewRewardAdLoad";
  static constexpr const char* kRemovalSequence = "DestroyCard";

  engine::Color unlockedColor{1.0F, 0.84F, 0.25F, 1.0F};
  bool isPointerDown = false;
  bool hasTouchAndHoldStarted = false;
  float touchAndHoldTimer = 0.0F;
  float touchAndHoldDuration = 2.0F;
  // Set to this card while its discard waits for an advertisement's reward.
  engine::Ref<AchievementItem> achievementItemToDiscard;
  engine::Ref<AchievementLevelLoader> achievementLevelLoader;

  engine::Ref<engine::Label> achievementDesc;
  engine::Ref<engine::Label> rewardButtonValue;
  engine::Ref<engine::Label> rewardLabel;
  engine::Ref<engine::Label> modeLabel;
  engine::Ref<engine::Label> hazardLabel;
  engine::Ref<engine::Label> ballLabel;
  engine::Ref<engine::Button> claimButton;
  engine::Ref<engine::Button> playButton;
  engine::Ref<engine::Image> img;
  engine::Ref<engine::CanvasGroup> promptGroup;
  engine::Ref<engine::Label> promptLabel;
  engine::ObjectHandle touchHoldInstruction;
  engine::Ref<engine::Image> orangePanel;

  void InitializeItem();
  void UnlockAchievement();
  void CollectCoins();
  void PlayChallenge();
  void DiscardAchievement();
  void DestroyCard();
  void ShowPrompt(const std::string& message);
  // On every rewarded advertisement that pays: completes this card's discard when it is marked.
  void RewardAdWatchSuccess();
  // Forgets a discard that no longer waits for an advertisement.
  void ClearDiscardMark();
  [[nodiscard]] bool IsMarkedForDiscard() const { return achievementItemToDiscard.Get() == this; }
  // Every card of the world but `except` forgets its discard: another advertisement is being asked for.
  static void ClearDiscardMarks(engine::World& world, const AchievementItem* except);

  void OnPointerDown(glm::vec2 screenPoint) override;
  void OnPointerUp(glm::vec2 screenPoint) override;
  void OnBeginDrag(glm::vec2 screenPoint) override;
  void OnDrag(glm::vec2 screenPoint, glm::vec2 screenDelta) override;
  void OnEndDrag(glm::vec2 screenPoint) override;

  // The card as the deck's state lists it.
  void WriteCard(nlohmann::ordered_json& card) const;

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void RequestDiscardAd();
  void FitPromptBar(engine::Label& label);
  void ShowHoldInstruction(bool shown) const;
  [[nodiscard]] bool HoldInstructionShown() const;
  [[nodiscard]] engine::ScrollList* EnclosingList() const;
  engine::Sequence RemovalSequence();
  engine::Sequence LoadAndShowRewardAd();

  void Wire(const engine::Ref<engine::Button>& button, std::function<void()> onClick);

  bool handingDragToList_ = false;
  float promptTextSize_ = 0.0F;  // the scene's size for the prompt, before any fitting
  engine::ClickBindings clicks_;
};

}  // namespace game
