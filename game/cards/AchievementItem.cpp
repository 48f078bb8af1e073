/*
 * Drives one card of the deck from its setup to its removal. InitializeItem picks the play or the
 * claim button from isUnlocked, and UnlockAchievement makes the same switch when the target is met
 * in play. Update times a touch on the card: a full hold marks the card and asks for a rewarded
 * advertisement, and the reward turns that mark into the discarded broadcast. Claiming raises the
 * collected broadcast and then pays the coins. Both ways end in DestroyCard, which
 * AchievementListener calls once it has found the card by isCollected.
 */
#include "game/cards/AchievementItem.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/Time.hpp"
#include "engine/core/World.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/ScrollList.hpp"
#include "engine/ui/UiLayout.hpp"
#include "engine/ui/UiTweens.hpp"
#include "game/cards/AchievementLevelLoader.hpp"
#include "game/cards/CardAds.hpp"
#include "game/core/GameManager.hpp"

namespace game {
namespace {

constexpr float kPromptHoldSeconds = 2.0F;
constexpr float kPromptFadeSeconds = 0.25F;
// Canvas units: the text keeps clear of the bar's round ends, the bar of the card's edges.
constexpr float kPromptPadding = 50.0F;
constexpr float kPromptMargin = 24.0F;

std::size_t SiblingIndex(const engine::Transform& card) {
  const engine::Transform* parent = card.parent();
  if (parent == nullptr) return 0;
  const auto& siblings = parent->children();
  return static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), &card) - siblings.begin());
}

}  // namespace

// Carries no card, so a subscriber has to look for the one whose isCollected is set; the flag must
// be set before the raise.
engine::WorldBroadcast<> AchievementItem::AchivementCollectedBroadcast;
engine::WorldBroadcast<AchievementItem&> AchievementItem::AchievementDiscardedBroadcast;

void AchievementItem::Awake() {
  // Cards share the same advertisement events. The discard mark decides which card acts on a
  // reward or a failure, and an unmarked card ignores both.
  CardAds::BindRewarded(*this, [this] { RewardAdWatchSuccess(); });
  CardAds::BindFailed(*this, [this] { ClearDiscardMark(); });
  // Subscribed once, not per enable: the buttons keep working each time the closed panel opens again.
  Wire(playButton, [this] { PlayChallenge(); });
  Wire(claimButton, [this] { CollectCoins(); });
}

void AchievementItem::Wire(const engine::Ref<engine::Button>& button, std::function<void()> onClick) {
  clicks_.Add(button, std::move(onClick));
}

void AchievementItem::OnDestroy() {
  clicks_.Clear();
  // Resets the game's active card only when it is this one, so removing another card from the deck
  // leaves the challenge in play alone.
  if (GameManager::instance != nullptr && GameManager::instance->activeAchievement.Get() == this) GameManager::instance->activeAchievement.Reset();
}

void AchievementItem::Start() {
  if (auto* group = promptGroup.Get()) group->alpha = 0.0F;
}

// Needs the terms filled in first, isUnlocked above all. Both buttons are hidden before one is
// shown, so a card never offers play and claim together.
void AchievementItem::InitializeItem() {
  if (auto* play = playButton.Get()) play->gameObject().SetActive(false);
  if (auto* claim = claimButton.Get()) claim->gameObject().SetActive(false);
  if (!img) {
    if (auto* own = gameObject().GetComponent<engine::Image>()) img = world().MakeRef(*own);
  }
  if (isUnlocked) {
    UnlockAchievement();
    return;
  }
  if (auto* play = playButton.Get()) play->gameObject().SetActive(true);
}

void AchievementItem::UnlockAchievement() {
  isUnlocked = true;
  if (auto* play = playButton.Get()) play->gameObject().SetActive(false);
  if (auto* claim = claimButton.Get()) claim->gameObject().SetActive(true);
  if (auto* image = img.Get()) {
    image->color = unlockedColor;
    // Without this, a bottom colour set earlier would stay beside the new unlocked colour.
    image->bottomColor.reset();
  }
}

void AchievementItem::CollectCoins() {
  if (isCollected) return;
  // Set before the broadcast: AchievementListener searches the deck for this flag while the
  // broadcast runs. It also turns a second click into a no-op, so a reward is paid once.
  isCollected = true;
  if (auto* claim = claimButton.Get()) claim->interactable = false;
  // Kept in locals: the deck's subscribers start this card's removal.
  const std::int32_t reward = rewardValue;
  AchivementCollectedBroadcast.Raise();
  GameManager* gm = GameManager::instance;
  if (gm == nullptr) {
    engine::log::Error("AchievementItem: no GameManager; the reward of {} coins is lost", reward);
    return;
  }
  // A reward read from an edited save file must not wrap the balance round to a debt.
  const std::int64_t balance = std::int64_t{gm->TotalCoinsCollected()} + std::max(reward, 0);
  gm->TotalCoinsCollected(static_cast<std::int32_t>(std::min<std::int64_t>(balance, std::numeric_limits<std::int32_t>::max())));
  gm->LevelXP(gm->LevelXP() + 1);
  CardAds::LogRewardCollected();
}

void AchievementItem::PlayChallenge() {
  if (auto* loader = achievementLevelLoader.Get()) {
    loader->LoadAchievementLevel(*this);
    return;
  }
  engine::log::Error("AchievementItem '{}': no level loader; the card cannot be played", gameObject().name());
}

void AchievementItem::DiscardAchievement() { AchievementDiscardedBroadcast.Raise(*this); }

void AchievementItem::DestroyCard() {
  // Out of sight (the panel closed) the card has no one to show its removal to.
  if (!isActiveAndEnabled()) {
    world().Destroy(gameObject());
    return;
  }
  // The deck's list has dropped the card by the time this sequence ends, so for a while the object
  // is on screen without being in the deck.
  StartSequence(RemovalSequence(), kRemovalSequence);
}

void AchievementItem::OnDisable() {
  // A card put away mid-hold or while its discard advertisement is coming starts afresh.
  ClearDiscardMark();
  isPointerDown = hasTouchAndHoldStarted = false;
  touchAndHoldTimer = 0.0F;
}

// Takes 0.5 + 0.25 + 1.0 = 1.75 s until the object is destroyed. The fill runs out during the
// second wait and the resize, 0.25 s long, ends well within the third, so neither is cut off.
engine::Sequence AchievementItem::RemovalSequence() {
  co_await engine::Seconds(0.5);
  if (auto* image = img.Get()) {
    image->fillMethod = engine::FillMethod::Horizontal;
    engine::ui::Fill(*image, 0.0F, {.duration = 0.25F, .ease = engine::Ease::OutSine, .guard = gameObject().handle()});
  }
  co_await engine::Seconds(0.25);
  if (auto* rect = gameObject().GetComponent<engine::RectTransform>()) {
    engine::ui::Resize(*rect, {0.0F, -20.0F}, {.duration = 0.25F});
  }
  co_await engine::Seconds(1.0);
  world().Destroy(gameObject());
}

void AchievementItem::ShowPrompt(const std::string& message) {
  auto* group = promptGroup.Get();
  if (group == nullptr) return;
  group->alpha = 1.0F;
  if (auto* label = promptLabel.Get()) {
    label->text = message;
    FitPromptBar(*label);
  }
  // The id is built from the card's place among its siblings, so prompts on different cards do not
  // stop each other. Killing the earlier fade lets a repeated prompt have its full 2 s before it
  // fades over 0.25 s.
  const std::string id = "AchievementPrompt" + std::to_string(SiblingIndex(transform()));
  engine::TweenManager::For(world()).Kill(id);
  engine::ui::FadeGroup(*group, 0.0F, {.duration = kPromptFadeSeconds, .delay = kPromptHoldSeconds, .id = id, .guard = gameObject().handle()});
}

// The dark bar is as wide as its text, up to the card's width; a text too long for the card is set
// smaller, so that it still stands on one line inside the bar.
void AchievementItem::FitPromptBar(engine::Label& label) {
  auto* bar = promptGroup.Get() != nullptr ? promptGroup->gameObject().GetComponent<engine::RectTransform>() : nullptr;
  if (bar == nullptr) return;
  // The scene's size is remembered once and put back before measuring. Otherwise each long prompt
  // would start from the last one's reduced size and the text would keep shrinking.
  if (promptTextSize_ <= 0.0F) promptTextSize_ = label.fontSize;
  label.fontSize = promptTextSize_;
  const float textWidth = label.PreferredSize().x;
  const auto card = engine::Place(gameObject(), engine::EventSystem::For(world()).screen());
  // When the card's place cannot be worked out there is no limit, and the text keeps its size.
  const float widest = card ? card->rect.size().x - 2.0F * kPromptMargin : std::numeric_limits<float>::max();
  const float wanted = textWidth + 2.0F * kPromptPadding;
  // For a card 400 wide, widest is 400 - 48 = 352. A text 300 wide wants 400, so it is scaled by
  // (352 - 100) / 300 = 0.84 and the bar becomes 352 wide.
  if (wanted > widest && textWidth > 0.0F) label.fontSize *= std::max(widest - 2.0F * kPromptPadding, 0.0F) / textWidth;
  bar->sizeDelta.x = std::min(wanted, widest);
}

// Counts the hold while the pointer is down. The instruction appears after 0.5 s, and the discard
// is asked for once touchAndHoldDuration is reached.
void AchievementItem::Update() {
  if (!isPointerDown) {
    ShowHoldInstruction(false);
    return;
  }
  touchAndHoldTimer += time().deltaTime;
  if (touchAndHoldTimer > kHoldInstructionSeconds) {
    ShowHoldInstruction(true);
    // The fill is full at 2.0 s, which matches the default touchAndHoldDuration. The factor is
    // fixed, so a different duration needs a different factor here.
    if (auto* fill = orangePanel.Get()) fill->fillAmount = std::min(touchAndHoldTimer * 0.5F, 1.0F);
  }
  if (touchAndHoldTimer < touchAndHoldDuration || hasTouchAndHoldStarted) return;
  // The mark comes before the request, because the reward callback does nothing on a card that is
  // not marked.
  achievementItemToDiscard = world().MakeRef(*this);
  hasTouchAndHoldStarted = true;
  RequestDiscardAd();
  // Ends the count, so the next Update hides the instruction even if the finger is still down.
  isPointerDown = false;
  engine::log::Info("Touch and hold event detected!");
}

void AchievementItem::RequestDiscardAd() {
  // One card waits for the advertisement at a time: a discard asked for earlier is forgotten.
  ClearDiscardMarks(world(), this);
  if (CardAds::ShowRewardedAdIfReady()) return;
  StartSequence(LoadAndShowRewardAd(), kRewardAdSequence);
}

// Waits without a time limit for the advertisement to be ready. ClearDiscardMark ends the wait by
// stopping this sequence by its name.
engine::Sequence AchievementItem::LoadAndShowRewardAd() {
  if (!CardAds::LoadRewardedAd()) {
    ClearDiscardMark();
    co_return;
  }
  co_await engine::Until([] { return CardAds::IsRewardedAdReady(); });
  CardAds::ShowRewardedAdIfReady();
}

void AchievementItem::RewardAdWatchSuccess() {
  if (!IsMarkedForDiscard()) return;
  // Cleared before the broadcast, so one reward discards the card once.
  achievementItemToDiscard.Reset();
  DiscardAchievement();
}

void AchievementItem::ClearDiscardMark() {
  if (!IsMarkedForDiscard()) return;
  achievementItemToDiscard.Reset();
  StopSequence(kRewardAdSequence);
}

// With a null `except` no card is spared; the refill advertisement uses it that way.
void AchievementItem::ClearDiscardMarks(engine::World& world, const AchievementItem* except) {
  world.ForEach<AchievementItem>([except](AchievementItem& card) {
    if (&card != except) card.ClearDiscardMark();
  });
}

void AchievementItem::ShowHoldInstruction(bool shown) const {
  if (engine::GameObject* instruction = world().Resolve(touchHoldInstruction)) {
    // Update calls this in each frame, so the object is touched only when its state has to change.
    if (instruction->activeSelf() != shown) instruction->SetActive(shown);
  }
}

bool AchievementItem::HoldInstructionShown() const {
  const engine::GameObject* instruction = world().Resolve(touchHoldInstruction);
  return instruction != nullptr && instruction->activeSelf();
}

void AchievementItem::OnPointerDown(glm::vec2 /*screenPoint*/) { isPointerDown = true; }

void AchievementItem::OnPointerUp(glm::vec2 /*screenPoint*/) {
  isPointerDown = false;
  // Allows the next hold to ask for a discard again.
  hasTouchAndHoldStarted = false;
  touchAndHoldTimer = 0.0F;
}

engine::ScrollList* AchievementItem::EnclosingList() const {
  for (const engine::Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
    if (auto* list = t->gameObject().GetComponent<engine::ScrollList>()) return list;
  }
  return nullptr;
}

void AchievementItem::OnBeginDrag(glm::vec2 screenPoint) {
  // Decided once, at the start of the drag, and kept until its end, so the list gets a matching
  // begin and end. Once the hold instruction shows, the drag stays with the card and the list does
  // not move.
  handingDragToList_ = !HoldInstructionShown();
  if (!handingDragToList_) return;
  // A swipe scrolls the list and is no hold: the card stops counting toward a discard.
  isPointerDown = false;
  touchAndHoldTimer = 0.0F;
  if (engine::ScrollList* list = EnclosingList()) list->OnBeginDrag(screenPoint);
}

void AchievementItem::OnDrag(glm::vec2 screenPoint, glm::vec2 screenDelta) {
  if (!handingDragToList_) return;
  if (engine::ScrollList* list = EnclosingList()) list->OnDrag(screenPoint, screenDelta);
}

void AchievementItem::OnEndDrag(glm::vec2 screenPoint) {
  if (!handingDragToList_) return;
  handingDragToList_ = false;
  if (engine::ScrollList* list = EnclosingList()) list->OnEndDrag(screenPoint);
}

// Missing labels and images are written as an empty text or 0, so the record has the same keys for
// each card.
void AchievementItem::WriteCard(nlohmann::ordered_json& state) const {
  state["name"] = gameObject().name();
  state["terms"] = achievementDesc ? achievementDesc->text : "";
  state["goalTarget"] = goalTarget;
  state["goalType"] = ToString(goalType);
  state["gameModes"] = ToString(gameModes);
  state["ballName"] = ballName;
  state["hazard"] = ToString(hazard);
  state["rewardValue"] = rewardValue;
  state["isUnlocked"] = isUnlocked;
  state["isCollected"] = isCollected;
  state["isPointerDown"] = isPointerDown;
  state["touchAndHoldTimer"] = touchAndHoldTimer;
  state["holdInstruction"] = HoldInstructionShown();
  state["holdFill"] = orangePanel ? orangePanel->fillAmount : 0.0F;
  state["markedForDiscard"] = IsMarkedForDiscard();
}

}  // namespace game
