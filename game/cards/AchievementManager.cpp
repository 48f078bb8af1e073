/*
 * Keeps the deck of challenge cards filled and runs the panel that shows it. Start rebuilds the
 * deck from the saved list and adds the cards due for the time away, or deals a first full deck;
 * Update then adds one card per refill interval while there is room. Advertisements can fill the
 * deck early or pay for a discard, and watchingAds halts the countdown meanwhile.
 * totalAchievementInStack and availableSlots move in opposite directions with each card added or
 * freed. New cards must join the generator's deck in the order of their saved records, since
 * AchievementListener finds a record by the card's position.
 */
#include "game/cards/AchievementManager.hpp"

#include <algorithm>
#include <array>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/tween/TweenManager.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiLayout.hpp"
#include "game/cards/AchievementGenerator.hpp"
#include "game/cards/AchievementItem.hpp"
#include "game/cards/AchievementListener.hpp"
#include "game/cards/AchievementSaveLoad.hpp"
#include "game/cards/CardAds.hpp"
#include "game/base/GameSettings.hpp"
#include "game/gameplay/TutorialManager.hpp"
#include "game/save/SaveManager.hpp"

namespace game {
namespace {

using engine::platform::kTicksPerSecond;
using engine::platform::Ticks;

// Without a save manager the tutorial counts as not done, which keeps the deck's button hidden.
bool TutorialDone() { return SaveManager::instance != nullptr && SaveManager::instance->playerData.isTutorialComplete; }

}  // namespace

engine::WorldInstance<AchievementManager> AchievementManager::Instance;

void AchievementManager::Awake() {
  // The first manager keeps the instance, and OnDestroy clears it only for its holder, so a second
  // manager going away does no harm.
  if (Instance == nullptr) Instance = this;
  if (auto* group = cg_AchievementPanel.Get()) {
    group->alpha = 0.0F;
    group->interactable = group->blocksRaycasts = false;
  }
  Bind(AchievementItem::AchivementCollectedBroadcast, [this] { OnAchievementCollected(); });
  Bind(AchievementItem::AchievementDiscardedBroadcast, [this](AchievementItem& card) { OnAchievementDiscarded(card); });
  Bind(TutorialManager::TutorialCompletedBroadcast, [this] { OnTutorialComplete(); });
  CardAds::BindRewarded(*this, [this] { SetRewardAdCompleted(); });
  CardAds::BindFailed(*this, [this] { RewardAdFailed(); });
  CardAds::BindStatus(*this, [this](const std::string& message) { UpdateAdStatus(message); });
  CardAds::BindInterstitialClicked(*this, [this] { OnInterstitialClicked(); });
  CardAds::BindInterstitialClosed(*this, [this] { OnInterstitalClosed(); });
}

void AchievementManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
  clicks_.Clear();
}

void AchievementManager::Wire(const engine::Ref<engine::Button>& button, std::function<void()> onClick) {
  clicks_.Add(button, std::move(onClick));
}

// Interval times should come from here, so that the stored time and the present one are read from
// the same clock.
Ticks AchievementManager::Now() const {
  if (const auto* settings = world().FindSystem<GameSettings>()) return settings->LocalNow();
  return engine::platform::LocalTicksNow();
}

void AchievementManager::Start() {
  Wire(openAchievementsButton, [this] { OpenAchievements(); });
  Wire(closeAchievementsButton, [this] { CloseAchievements(); });
  Wire(adButton, [this] { WatchAds(); });
  // The interval is a divisor in CatchUp, where 0 would stop the program, and a negative one would
  // make Update add cards without a pause.
  if (refillChallengeEverySeconds <= 0) {
    engine::log::Error("AchievementManager: a refill interval of {} s cannot work; one card a minute instead", refillChallengeEverySeconds);
    refillChallengeEverySeconds = 60;
  }
  if (engine::GameObject* panel = world().Resolve(bgPanel)) panel->SetActive(false);
  TweenPanel(0.0F, OffscreenX(), false, [this] { SetPanelRootActive(false); });
  availableSlots = maxAchievements;
  const Ticks saved = SaveManager::instance != nullptr ? SaveManager::instance->playerData.timeSinceLastAchievement : 0;
  // A stored time of 0 stands for a player who has had no cards yet, who gets a full deck at once.
  if (saved != 0) {
    if (auto* saver = achievementSaveLoad.Get()) {
      saver->UseSavedList();
      const auto count = static_cast<std::int32_t>(saver->Count());
      // A saved list longer than the limit raises the limit, so no saved card is left out: with a
      // limit of 3 and 5 records, both numbers become 5.
      if (count > maxAchievements) maxAchievements = availableSlots = count;
    }
    // Comes before CatchUp, which reads the slots still free after the saved cards are back.
    RebuildDeck();
    CatchUp(saved);
  } else {
    GenerateNewAchievements(maxAchievements);
  }
  AnimateAchievementButton();
}

void AchievementManager::RebuildDeck() {
  AchievementSaveLoad* saver = achievementSaveLoad.Get();
  const std::size_t saved = saver != nullptr ? saver->Count() : 0;
  // A copy, because availableSlots shrinks inside the loop. Tested against the live value, 4 slots
  // and 4 records would stop after 2 cards.
  const std::int32_t slots = availableSlots;
  for (std::int32_t p = 0; p < slots && static_cast<std::size_t>(p) < saved; ++p) {
    const auto record = saver->LoadAchievement(static_cast<std::size_t>(p));
    // Stops instead of skipping: a gap would shift the later cards away from their saved
    // positions.
    if (!record) break;
    AchievementItem* item = CreateCard();
    if (item == nullptr) break;
    ++totalAchievementInStack;
    --availableSlots;
    InitializeAchievementItem(*item, *record);
  }
  AnimateAchievementButton();
}

// Adds the cards earned while the game was closed, counted from the time of the last new card.
void AchievementManager::CatchUp(Ticks savedTicks) {
  if (availableSlots <= 0) {
    engine::log::Info("No slots available to generate new cards");
    return;
  }
  const Ticks now = Now();
  // Kept when no card is due, so a part of an interval is not lost: after 50 s of a 60 s interval
  // the countdown goes on with 10 s left.
  lastSavedTime = savedTicks;
  elapsedTimeSinceLastSave = now - savedTicks;
  if (elapsedTimeSinceLastSave < 0) {
    // The clock was set back past the last new card: the interval starts again now, so the countdown
    // never shows more than one interval and refills go on.
    engine::log::Warn("The clock is {} s behind the last new card; the refill interval starts again now", -elapsedTimeSinceLastSave / kTicksPerSecond);
    lastSavedTime = now;
    elapsedTimeSinceLastSave = 0;
  }
  const Ticks wholeSeconds = elapsedTimeSinceLastSave / kTicksPerSecond;
  const double totalSeconds = static_cast<double>(elapsedTimeSinceLastSave) / static_cast<double>(kTicksPerSecond);
  // The minutes are taken modulo 60, so 3700 s are logged as 1 minute and 40 seconds, without the
  // hour.
  engine::log::Info("elapsed minutes {} and  seconds elapsed {}", (wholeSeconds / 60) % 60, wholeSeconds % 60);
  engine::log::Info("total seconds {}", totalSeconds);
  std::int32_t cards = 0;
  // With an interval of 60 s and 4 places, more than 240 s away fills the free slots. Below that
  // whole intervals count: 130 s give 130 / 60 = 2 cards.
  if (totalSeconds > static_cast<double>(refillChallengeEverySeconds) * maxAchievements) {
    engine::log::Info("Player away for full refills");
    cards = availableSlots;
    engine::log::Info("available slots for new generate: {}", cards);
  } else {
    cards = static_cast<std::int32_t>(wholeSeconds / refillChallengeEverySeconds);
    engine::log::Info("num of generation: {}", cards);
  }
  GenerateNewAchievements(cards);
}

// Returns null without a template or when the template has no AchievementItem. Callers change the
// counters only after a card has come back, so a failure uses up no slot.
AchievementItem* AchievementManager::CreateCard() {
  if (!achievementTemplate) {
    engine::log::Error("AchievementManager: no card template; the deck shows no cards");
    return nullptr;
  }
  engine::GameObject& card = achievementTemplate(world());
  if (auto* content = scrollContent.Get()) card.transform().SetParent(&content->transform(), false);
  auto* item = card.GetComponent<AchievementItem>();
  if (item == nullptr) engine::log::Error("AchievementManager: the card template '{}' has no AchievementItem", card.name());
  return item;
}

void AchievementManager::GenerateNewAchievements(std::int32_t totalNewCards) {
  if (totalNewCards <= 0 || availableSlots <= 0) return;
  AchievementGenerator* generator = achievenMentGenerator.Get();
  if (generator == nullptr) {
    engine::log::Error("AchievementManager: no card generator; no new cards");
    return;
  }
  for (std::int32_t i = 0; i < totalNewCards; ++i) {
    AchievementItem* item = CreateCard();
    if (item == nullptr) return;
    ++totalAchievementInStack;
    --availableSlots;
    // The generator has already saved the record at the end of the list when the item is added to
    // the end of the deck, so both get the same position.
    InitializeAchievementItem(*item, generator->GenerateCleanShotTask());
  }
  // One time stamp serves the whole batch. It restarts the interval whatever the cards came from,
  // the countdown or an advertisement.
  const Ticks now = Now();
  if (SaveManager::instance != nullptr) SaveManager::instance->SaveNewGameData(kTimeKey, now);
  lastSavedTime = now;
  AnimateAchievementButton();
}

// Copies a record into the card and its labels, for rebuilt and new cards alike. Labels the
// template lacks are skipped.
void AchievementManager::InitializeAchievementItem(AchievementItem& item, const SavedAchievements& record) {
  if (auto* label = item.achievementDesc.Get()) label->text = AchievementGenerator::ShortTerms(record.goalTarget, record.goalType);
  item.goalTarget = record.goalTarget;
  item.goalType = record.goalType;
  item.gameModes = record.gameMode;
  item.ballName = record.ballName;
  item.hazard = record.hazardType;
  item.rewardValue = record.rewardValue;
  item.isUnlocked = record.isUnlocked;
  const std::string reward = std::to_string(record.rewardValue);
  if (auto* label = item.rewardButtonValue.Get()) label->text = reward;
  if (auto* label = item.rewardLabel.Get()) label->text = reward;
  if (auto* label = item.ballLabel.Get()) label->text = record.ballName;
  if (auto* label = item.modeLabel.Get()) label->text = std::string(ToString(record.gameMode));
  if (auto* label = item.hazardLabel.Get()) {
    label->text = std::string(ToString(record.hazardType));
    // A card without a hazard says nothing about one.
    label->gameObject().SetActive(record.hazardType != HazardTypes::None);
  }
  item.achievementLevelLoader = achievementLevelLoader;
  if (auto* generator = achievenMentGenerator.Get()) generator->achievementitems.push_back(world().MakeRef(item));
  // Comes last, because it chooses the button from the isUnlocked value copied above.
  item.InitializeItem();
}

void AchievementManager::Update() {
  // While an advertisement is pending no card is added and the labels stay as they are. The clock
  // itself runs on, so the waiting time still counts toward the next card.
  if (watchingAds) return;
  if (totalAchievementInStack >= maxAchievements) {
    SetCountdown("Next challenge in --:--");
    SetRefillButton(false, "Stack full");
    return;
  }
  // Written into buffers of their own, and onto the labels only when they change: once a second.
  std::array<char, 32> refill{};
  const auto refillEnd = fmt::format_to_n(refill.data(), refill.size(), "Refill [x{}]", maxAchievements - totalAchievementInStack);
  // format_to_n reports the length the full text would have had, which may exceed the buffer; the
  // smaller of the two keeps the view inside it.
  SetRefillButton(true, std::string_view(refill.data(), std::min(refillEnd.size, refill.size())));
  const Ticks now = Now();
  // The interval runs from the last new card; a clock set back behind it starts the interval again.
  if (!lastSavedTime || now < *lastSavedTime) lastSavedTime = now;
  const auto elapsed = static_cast<std::int64_t>((now - *lastSavedTime) / kTicksPerSecond);
  const std::int64_t remaining = refillChallengeEverySeconds - elapsed;
  // Keeps the countdown from showing a negative time. With an interval of 300 s and 185 s gone,
  // 115 s are left, shown as 01:55.
  const std::int64_t shown = std::max<std::int64_t>(remaining, 0);
  std::array<char, 48> countdown{};
  const auto countdownEnd = fmt::format_to_n(countdown.data(), countdown.size(), "Next challenge in {:02}:{:02}", shown / 60, shown % 60);
  SetCountdown(std::string_view(countdown.data(), std::min(countdownEnd.size, countdown.size())));
  // A new card moves lastSavedTime to now, so the next frame begins a whole interval and does not
  // add another card.
  if (remaining <= 0) GenerateNewAchievements(1);
}

void AchievementManager::SetRefillButton(bool pressable, std::string_view text) const {
  if (auto* button = adButton.Get()) button->interactable = pressable;
  if (auto* label = adButtonLabel.Get(); label != nullptr && label->text != text) label->text = text;
}

void AchievementManager::SetCountdown(std::string_view text) const {
  if (auto* label = countdownLabel.Get(); label != nullptr && label->text != text) label->text = text;
}

void AchievementManager::FreeSlot() {
  // A full deck does not use its interval, so it starts when the first place opens. Otherwise a
  // deck that stood full for an hour would get a new card the moment one is claimed. With a place
  // already open, the running interval goes on.
  if (availableSlots == 0) lastSavedTime = Now();
  --totalAchievementInStack;
  ++availableSlots;
}

// Only does the counting; AchievementListener takes the card out of the deck on the same
// broadcast.
void AchievementManager::OnAchievementCollected() {
  FreeSlot();
  AnimateAchievementButton();
}

void AchievementManager::OnAchievementDiscarded(AchievementItem& discardItem) {
  watchingAds = true;
  if (auto* button = adButton.Get()) button->interactable = false;
  StartSequence(DiscardSequence(world().MakeRef(discardItem)));
}

// Finishes a discard once the reward is confirmed. The card is held by Ref, since it may be gone
// after the wait.
engine::Sequence AchievementManager::DiscardSequence(engine::Ref<AchievementItem> card) {
  co_await engine::Until([this] { return isRewardAdCompleted; });
  if (AchievementItem* item = card.Get()) {
    if (auto* claim = item->claimButton.Get()) claim->gameObject().SetActive(false);
    // AchievementListener looks for this flag, so it must be set before AchievmentDiscarded is
    // called. CollectCoins is not run, so a discarded card pays no coins.
    item->isCollected = true;
  }
  FreeSlot();
  if (auto* button = adButton.Get()) button->interactable = true;
  watchingAds = false;
  if (auto* listener = achievementListener.Get()) listener->AchievmentDiscarded();
  AnimateAchievementButton();
  CardAds::LogCardDeleted();
}

void AchievementManager::WatchAds() {
  AnimateAchievementButton();
  watchingAds = true;
  // Cleared before RefillSequence starts, which would otherwise pass its wait on the reward of an
  // earlier advertisement.
  isRewardAdCompleted = false;
  if (auto* button = adButton.Get()) button->interactable = false;
  // This advertisement is for the refill: no card waits on it for a discard.
  AchievementItem::ClearDiscardMarks(world(), nullptr);
  // Started before the advertisement is shown, so it is already waiting when the reward comes. The
  // number is fixed at the click: 5 places with 3 cards ask for 2.
  StartSequence(RefillSequence(maxAchievements - totalAchievementInStack), kRefillSequence);
  if (CardAds::ShowRewardedAdIfReady()) return;
  StartSequence(LoadAndShowRewardAd(), kRewardAdSequence);
}

engine::Sequence AchievementManager::LoadAndShowRewardAd() {
  if (!CardAds::LoadRewardedAd()) {
    // Gives the button back and ends the waiting refill, so a failed load does not leave the
    // countdown halted.
    RewardAdFailed();
    co_return;
  }
  co_await engine::Until([] { return CardAds::IsRewardedAdReady(); });
  CardAds::ShowRewardedAdIfReady();
}

engine::Sequence AchievementManager::RefillSequence(std::int32_t refill) {
  co_await engine::Until([this] { return isRewardAdCompleted; });
  if (auto* button = adButton.Get()) button->interactable = true;
  watchingAds = false;
  availableSlots += refill;
  GenerateNewAchievements(refill);
}

void AchievementManager::RewardAdFailed() {
  if (auto* button = adButton.Get()) button->interactable = true;
  watchingAds = false;
  // The refill waits on a flag shared with the discards, so one left waiting could be set off by
  // the reward of a later discard.
  StopSequence(kRefillSequence);
  // A load-and-show left waiting would pop up the next ad anyone loads, for a refill no longer asked for.
  StopSequence(kRewardAdSequence);
}

void AchievementManager::OnInterstitalClosed() {
  if (totalAchievementInStack >= maxAchievements) return;
  ++availableSlots;
  GenerateNewAchievements(1);
}

void AchievementManager::OnInterstitialClicked() {
  const std::int32_t refill = maxAchievements - totalAchievementInStack;
  if (refill <= 0) return;
  availableSlots += refill;
  GenerateNewAchievements(refill);
}

// Call it after a change in the number of cards: the button blinks while the deck holds at least
// one. Before the tutorial is done the button is hidden.
void AchievementManager::AnimateAchievementButton() {
  engine::Button* button = openAchievementsButton.Get();
  if (!TutorialDone()) {
    if (button != nullptr) button->gameObject().SetActive(false);
    engine::log::Info("achievements returened");
    return;
  }
  if (button != nullptr) button->gameObject().SetActive(true);
  if (auto* animator = openAchievementButtonAnim.Get()) animator->SetBool(kBlinkBool, totalAchievementInStack > 0);
}

void AchievementManager::OnTutorialComplete() {
  if (auto* button = openAchievementsButton.Get()) button->gameObject().SetActive(true);
  // Reads the save record again, so isTutorialComplete has to be set before the broadcast;
  // otherwise this call hides the button just shown.
  AnimateAchievementButton();
}

// Gives the header's closed position, one parent width to the left: a parent 1080 wide gives
// -1080. If the parent cannot be placed, the screen's width is used.
float AchievementManager::OffscreenX() const {
  const engine::RectTransform* header = headerRect.Get();
  if (header == nullptr) return 0.0F;
  const engine::Transform* parent = header->transform().parent();
  const auto placement = parent != nullptr ? engine::Place(parent->gameObject(), engine::EventSystem::For(world()).screen()) : std::nullopt;
  return placement ? -placement->rect.size().x : -static_cast<float>(engine::EventSystem::For(world()).screen().size.x);
}

void AchievementManager::SetPanelRootActive(bool active) const {
  if (engine::GameObject* root = world().Resolve(panelRoot)) root->SetActive(active);
}

void AchievementManager::TweenPanel(float alpha, float headerX, bool takesInput, std::function<void()> onComplete) {
  engine::TweenManager& tweens = engine::TweenManager::For(world());
  // A slide still under way would otherwise go on moving the same header and fade against the new
  // one.
  tweens.Kill(kPanelTween);
  engine::CanvasGroup* group = cg_AchievementPanel.Get();
  // Input changes at once, not at the end of the tween, so a closing panel takes no more touches
  // while it slides out.
  if (group != nullptr) group->interactable = group->blocksRaycasts = takesInput;
  engine::RectTransform* header = headerRect.Get();
  // Starts from the present values, so a panel closed halfway through its opening turns back
  // without a jump.
  const float fromAlpha = group != nullptr ? group->alpha : alpha;
  const float fromX = header != nullptr ? header->anchoredPosition.x : headerX;
  const engine::Ref<engine::CanvasGroup> groupRef = cg_AchievementPanel;
  const engine::Ref<engine::RectTransform> headerRef = headerRect;
  // One tween drives both, so the shared id never cuts the fade off when the slide starts.
  // Guarded by the manager: its completion must not outlive the scene.
  tweens.Start({.duration = kHeaderSlideSeconds, .ease = engine::Ease::Linear, .id = kPanelTween, .guard = gameObject().handle(), .onComplete = std::move(onComplete)},
               nullptr,
               [=](float t) {
                 // The fade has its own length inside the slide's: t is turned into seconds,
                 // divided by the fade time and capped at 1. A fade half as long as the slide is
                 // done at t = 0.5.
                 if (auto* g = groupRef.Get()) g->alpha = fromAlpha + (alpha - fromAlpha) * std::min(t * kHeaderSlideSeconds / kPanelFadeSeconds, 1.0F);
                 if (auto* h = headerRef.Get()) h->anchoredPosition.x = fromX + (headerX - fromX) * t;
               });
}

void AchievementManager::OpenAchievements() {
  // Closing switches the root off at its end, so it has to be on again before the panel can be
  // seen sliding in.
  SetPanelRootActive(true);
  if (engine::GameObject* panel = world().Resolve(bgPanel)) panel->SetActive(true);
  if (auto* group = cg_AchievementPanel.Get()) group->alpha = 0.0F;
  TweenPanel(1.0F, 0.0F, true);
}

void AchievementManager::CloseAchievements() {
  if (engine::GameObject* panel = world().Resolve(bgPanel)) panel->SetActive(false);
  // The root is switched off only when the slide is over, or the panel would vanish at once. This
  // also disables the cards, which then drop holds and waiting discards.
  TweenPanel(0.0F, OffscreenX(), false, [this] { SetPanelRootActive(false); });
}

// Tells the direction, not the position: true from the start of opening, false from the start of
// closing.
bool AchievementManager::IsPanelOpen() const {
  const engine::CanvasGroup* group = cg_AchievementPanel.Get();
  return group != nullptr && group->interactable;
}

void AchievementManager::UpdateAdStatus(const std::string& message) {
  // Both stages of the last message are stopped, the wait and the fade; either would make the new
  // message disappear too soon.
  StopSequence(kHideAdStatus);
  engine::TweenManager::For(world()).Kill(kAdStatusTween);
  if (auto* label = adStatusLabel.Get()) {
    label->color.a = 1.0F;
    label->text = "Ad Status: " + message;
  }
  StartSequence(HideAdStatus(), kHideAdStatus);
}

engine::Sequence AchievementManager::HideAdStatus() {
  co_await engine::Seconds(kAdStatusShownSeconds);
  // Looked up after the wait, since the label may have gone by then; the fade checks its Ref at
  // each step for the same reason.
  engine::Label* label = adStatusLabel.Get();
  if (label == nullptr) co_return;
  const engine::Ref<engine::Label> ref = adStatusLabel;
  engine::TweenManager::For(world()).Number(label->color.a, 0.0F, {.duration = kAdStatusFadeSeconds, .id = kAdStatusTween},
                                             [ref](float a) {
                                               if (auto* l = ref.Get()) l->color.a = a;
                                             });
}

void AchievementManager::WriteState(nlohmann::ordered_json& state) const {
  state["maxAchievements"] = maxAchievements;
  state["totalAchievementInStack"] = totalAchievementInStack;
  state["availableSlots"] = availableSlots;
  state["watchingAds"] = watchingAds;
  state["isRewardAdCompleted"] = isRewardAdCompleted;
  state["refillChallengeEverySeconds"] = refillChallengeEverySeconds;
  // Written as JSON null until a first time is known.
  state["lastSavedTime"] = lastSavedTime ? nlohmann::ordered_json(*lastSavedTime) : nlohmann::ordered_json();
  state["isPanelOpen"] = IsPanelOpen();
  state["countdownLabel"] = countdownLabel ? countdownLabel->text : "";
  state["adButtonLabel"] = adButtonLabel ? adButtonLabel->text : "";
  state["adButtonInteractable"] = adButton && adButton->interactable;
  state["adStatusLabel"] = adStatusLabel ? adStatusLabel->text : "";
  state["adStatusAlpha"] = adStatusLabel ? adStatusLabel->color.a : 0.0F;
  nlohmann::ordered_json deck = nlohmann::ordered_json::array();
  if (const AchievementGenerator* generator = achievenMentGenerator.Get()) {
    for (const auto& ref : generator->achievementitems) {
      nlohmann::ordered_json card;
      if (const AchievementItem* item = ref.Get()) item->WriteCard(card);
      // An entry whose card is gone is written as null, so the positions in the list still match
      // the deck.
      deck.push_back(std::move(card));
    }
  }
  state["deck"] = std::move(deck);
}

}  // namespace game
