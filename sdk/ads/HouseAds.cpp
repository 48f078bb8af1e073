/*
 * Plays the part of an ad network inside the game, with loads, failures, rewards and closing all
 * driven by a timer clock. A load completes later and hands the game a handle, which shares a slot
 * with the provider. Showing moves that slot into onScreen_, which holds at most one ad and blocks
 * the others while set. OnPostUpdate then advances the clock, grants the reward and refreshes the
 * presenter until the ad is closed or destroyed. Game callbacks may destroy or show ads, so state
 * is settled before they run and checked again afterwards.
 */
#include "sdk/ads/HouseAds.hpp"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"

namespace sdk::ads {

// What a loaded ad and its provider share; the ad handle the game holds is a thin view of it.
struct HouseAdSlot {
  // Not an owner: the provider keeps only weak references to slots, apart from the ad on screen.
  // Each use through HouseAdAccess tests it for null first.
  HouseAds* provider = nullptr;  // cleared when the provider goes
  AdFormat format = AdFormat::Rewarded;
  HouseAdCreative creative;
  std::string responseId;
  std::string customData;
  bool nonPersonalized = true;
  // On the clock of the provider's timers, not wall time.
  double expiresAt = 0.0;
  // Set by the first attempt to show, even one that fails, and not reset, so a slot gets a single
  // attempt.
  bool shown = false;
  bool destroyed = false;
  std::function<void()> closed;
  std::function<void(const AdError&)> failed;
  std::function<void()> clicked;
};

// The provider's private steps the ad handles call.
struct HouseAdAccess {
  static bool CanShow(const HouseAdSlot& slot) { return slot.provider != nullptr && slot.provider->CanShow(slot); }
  static void Show(const std::shared_ptr<HouseAdSlot>& slot, std::function<void(const Reward&)> onReward) {
    if (slot->provider != nullptr) slot->provider->Show(slot, std::move(onReward));
  }
  static void Destroy(HouseAdSlot& slot) {
    // Makes a second call harmless, as happens when a handle is destroyed explicitly and then
    // dropped.
    if (slot.destroyed) return;
    slot.destroyed = true;
    // The handlers go before Drop runs, so taking the ad off the screen cannot report anything. It
    // also releases whatever the handlers had captured.
    slot.closed = nullptr;
    slot.failed = nullptr;
    slot.clicked = nullptr;
    if (slot.provider != nullptr) slot.provider->Drop(slot);
  }
};

namespace {

constexpr std::int32_t kNoFillCode = 3;
constexpr std::int32_t kNotReadyCode = 1;
constexpr std::int32_t kOpenFailedCode = 4;

std::string Describe(const HouseAdSlot& slot) {
  return fmt::format("{{ ResponseId: {}, Adapter: HouseAds, Creative: {}, NonPersonalized: {} }}", slot.responseId, slot.creative.id,
                     slot.nonPersonalized);
}

// One body for both ad kinds; only Show differs between them. The handle shares ownership of the
// slot, so a pending failure report or a running close can still use the slot after the game has
// let the handle go.
template <class Interface>
class HouseAdHandle : public Interface {
 public:
  explicit HouseAdHandle(std::shared_ptr<HouseAdSlot> slot) : slot_(std::move(slot)) {}
  // Dropping the handle counts as destroying the ad, so the game must keep it for as long as the
  // ad is showing, or the ad vanishes from the screen.
  ~HouseAdHandle() override { HouseAdAccess::Destroy(*slot_); }

  [[nodiscard]] bool CanShowAd() const override { return HouseAdAccess::CanShow(*slot_); }
  [[nodiscard]] std::string GetResponseInfo() const override { return Describe(*slot_); }
  void Destroy() override { HouseAdAccess::Destroy(*slot_); }
  void OnAdFullScreenContentClosed(std::function<void()> handler) override { slot_->closed = std::move(handler); }
  void OnAdFullScreenContentFailed(std::function<void(const AdError&)> handler) override { slot_->failed = std::move(handler); }
  void OnAdClicked(std::function<void()> handler) override { slot_->clicked = std::move(handler); }

 protected:
  std::shared_ptr<HouseAdSlot> slot_;
};

class HouseRewardedAd final : public HouseAdHandle<RewardedAd> {
 public:
  using HouseAdHandle::HouseAdHandle;
  void Show(std::function<void(const Reward&)> onUserEarnedReward) override { HouseAdAccess::Show(slot_, std::move(onUserEarnedReward)); }
  void SetServerSideVerificationCustomData(const std::string& customData) override { slot_->customData = customData; }
};

class HouseInterstitialAd final : public HouseAdHandle<InterstitialAd> {
 public:
  using HouseAdHandle::HouseAdHandle;
  void Show() override { HouseAdAccess::Show(slot_, nullptr); }
};

}  // namespace

HouseAds::HouseAds(engine::World& world, std::shared_ptr<HouseAdSettings> settings) : world_(world), settings_(std::move(settings)) {}

HouseAds::~HouseAds() {
  // Ads still held somewhere outlive their provider only as dead handles.
  for (const std::weak_ptr<HouseAdSlot>& held : slots_) {
    // With the provider cleared, CanShow answers false, Show does nothing and Destroy only clears
    // the slot.
    if (const auto slot = held.lock()) slot->provider = nullptr;
  }
}

void HouseAds::SetRaiseAdEventsOnMainThread(bool onMainThread) {
  // Every event already runs in the frame; the flag is kept to show what the game asked for.
  eventsOnMainThread_ = onMainThread;
}

// The adapter list is read when the delay ends, so changes made while waiting count; the delay
// itself is fixed at the call. Until then, loads that complete fail as not ready.
void HouseAds::Initialize(InitializationCallback onComplete) {
  timers_.Schedule(settings_->initLatency, [this, onComplete = std::move(onComplete)] {
    const InitializationStatus status = settings_->adapters;
    // One ready adapter is enough; an empty list leaves the provider uninitialised.
    initialised_ = std::any_of(status.begin(), status.end(), [](const AdapterStatus& a) { return a.initializationState == AdapterState::Ready; });
    if (onComplete) onComplete(status);
  });
}

void HouseAds::LoadRewardedAd(const std::string& adUnitId, const AdRequest& request, RewardedLoadCallback onLoaded) {
  engine::log::Debug("House ads: loading a rewarded ad for unit {}", adUnitId);
  // The request is captured by copy because the caller's object may be gone when the timer runs.
  // Readiness and fill are judged at that moment, so a load asked for before initialisation can
  // still succeed if initialisation finishes first.
  timers_.Schedule(settings_->latency, [this, request, onLoaded = std::move(onLoaded)] {
    if (auto error = LoadFailure(AdFormat::Rewarded)) {
      onLoaded(nullptr, std::move(error));
      return;
    }
    onLoaded(std::make_unique<HouseRewardedAd>(MakeSlot(AdFormat::Rewarded, request)), std::nullopt);
  });
}

void HouseAds::LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request, InterstitialLoadCallback onLoaded) {
  engine::log::Debug("House ads: loading an interstitial ad for unit {}", adUnitId);
  timers_.Schedule(settings_->latency, [this, request, onLoaded = std::move(onLoaded)] {
    // The callback gets either an ad or an error, never both.
    if (auto error = LoadFailure(AdFormat::Interstitial)) {
      onLoaded(nullptr, std::move(error));
      return;
    }
    onLoaded(std::make_unique<HouseInterstitialAd>(MakeSlot(AdFormat::Interstitial, request)), std::nullopt);
  });
}

std::optional<AdError> HouseAds::LoadFailure(AdFormat format) {
  // Tested before the fill roll, so a provider that is not ready fails even with a fill of 1.
  if (!initialised_) return AdError{.code = kNotReadyCode, .message = "No mediation adapter is ready."};
  const double fill = format == AdFormat::Rewarded ? settings_->rewardedFill : settings_->interstitialFill;
  if (!Roll(fill)) return AdError{.code = kNoFillCode, .message = settings_->loadError};
  return std::nullopt;
}

std::shared_ptr<HouseAdSlot> HouseAds::MakeSlot(AdFormat format, const AdRequest& request) {
  auto slot = std::make_shared<HouseAdSlot>();
  slot->provider = this;
  slot->format = format;
  slot->nonPersonalized = request.nonPersonalized;
  slot->responseId = fmt::format("house-{}", nextResponse_++);
  // Counted from the end of the load: one completing at 100 with an expiry of 3600 can be shown
  // until just before 3700. Later changes to the setting do not move it.
  slot->expiresAt = timers_.now() + settings_->expiry;
  // Slots whose handles are gone are swept at each new load, which keeps the list from growing
  // without end.
  std::erase_if(slots_, [](const std::weak_ptr<HouseAdSlot>& held) { return held.expired(); });
  slots_.push_back(slot);
  std::vector<HouseAdCreative> creatives = creativeSource_ ? creativeSource_() : std::vector<HouseAdCreative>{};
  // Guarantees at least one creative, which both the modulo and the dereference of max_element
  // below depend on.
  if (creatives.empty()) {
    creatives.push_back({.id = "house", .headline = "Swishvale", .body = "Tap. Bounce. Swish!", .callToAction = "Play"});
  }
  // The counter runs across loads of both formats: with three creatives, a count of 4 picks index
  // 1 and the next load index 2.
  if (request.nonPersonalized) {
    // Without consent every player sees the same rotation.
    slot->creative = creatives[rotation_++ % creatives.size()];
  } else {
    // On equal relevance the first one listed wins.
    slot->creative = *std::max_element(creatives.begin(), creatives.end(),
                                       [](const HouseAdCreative& a, const HouseAdCreative& b) { return a.relevance < b.relevance; });
  }
  return slot;
}

bool HouseAds::CanShow(const HouseAdSlot& slot) const {
  // The expiry is exclusive, matching the test in Show. The random open failure is not foreseen
  // here, so Show can still fail after a true answer.
  return !slot.destroyed && !slot.shown && !onScreen_ && timers_.now() < slot.expiresAt;
}

void HouseAds::Show(const std::shared_ptr<HouseAdSlot>& slot, std::function<void(const Reward&)> onReward) {
  // A repeated or late call is ignored without a failure event.
  if (slot->destroyed || slot->shown) return;
  std::optional<AdError> failure;
  // The roll comes last, so a random number is drawn only for an ad that could otherwise open.
  if (onScreen_) {
    failure = AdError{.code = kOpenFailedCode, .message = "Another ad is already showing."};
  } else if (timers_.now() >= slot->expiresAt) {
    failure = AdError{.code = kOpenFailedCode, .message = "The ad has expired."};
  } else if (Roll(settings_->openFailure)) {
    failure = AdError{.code = kOpenFailedCode, .message = settings_->openError};
  }
  slot->shown = true;
  if (failure) {
    // Reported from the next frame, as a phone SDK reports it, never inside the show call.
    timers_.Schedule(0.0, [slot, error = *failure] {
      // The handler is looked up when the timer runs, so an ad destroyed in between stays silent.
      if (slot->failed) {
        // Called through a copy, because the handler may destroy the ad, which would empty the
        // function while it is running.
        const auto failed = slot->failed;
        failed(error);
      }
    });
    return;
  }
  // Must be set before the presenter is opened, since View reads it.
  onScreen_ = OnScreen{.slot = slot, .shownAt = timers_.now(), .onReward = std::move(onReward)};
  PauseSound(true);
  engine::log::Info("House ads: showing the {} ad '{}'", ToString(slot->format), slot->creative.id);
  if (presenter_) {
    presenter_->Open(View(), {.close = [this] { CloseAdOnScreen(); }, .click = [this] { ClickAdOnScreen(); }});
  }
}

void HouseAds::Drop(const HouseAdSlot& slot) {
  // Compared by address: destroying an ad that is not the one showing leaves the screen alone.
  if (!onScreen_ || onScreen_->slot.get() != &slot) return;
  // A destroyed ad leaves the screen without telling anyone.
  onScreen_.reset();
  if (presenter_) presenter_->Dismiss();
  PauseSound(false);
}

// Needs an ad on screen; callers check first. With a countdown of 5 and 3.2 seconds elapsed it
// gives 1.8 seconds left and not closable; from 5 on, 0 and closable. The reward flag comes from
// OnPostUpdate, not from the elapsed time.
HouseAdView HouseAds::View() const {
  const OnScreen& shown = *onScreen_;
  const double elapsed = timers_.now() - shown.shownAt;
  const bool rewarded = shown.slot->format == AdFormat::Rewarded;
  const double wait = rewarded ? settings_->countdown : settings_->interstitialDelay;
  return {.format = shown.slot->format,
          .creative = shown.slot->creative,
          .secondsLeft = std::max(0.0, wait - elapsed),
          .closable = elapsed >= wait,
          .rewardEarned = shown.rewardEarned};
}

std::optional<HouseAdView> HouseAds::AdOnScreen() const {
  if (!onScreen_) return std::nullopt;
  return View();
}

// Returns an empty string once the ad is closed, otherwise the reason it was not. Only an
// interstitial is held back by its delay; a rewarded ad closes at any time, and before the
// countdown ends that forfeits the reward.
std::string HouseAds::CloseAdOnScreen() {
  if (!onScreen_) return "no ad is on screen";
  const HouseAdView view = View();
  if (view.format == AdFormat::Interstitial && !view.closable) {
    return fmt::format("the interstitial can be closed in {:.1f} s", view.secondsLeft);
  }
  // Keeps the slot alive past the reset below, for the closed handler.
  const std::shared_ptr<HouseAdSlot> slot = onScreen_->slot;
  engine::log::Info("House ads: the {} ad closed{}", ToString(slot->format),
                    slot->format == AdFormat::Rewarded && !onScreen_->rewardEarned ? " before its reward" : "");
  // The screen is freed and the sound restored before the handler runs, so the handler can show
  // another ad at once.
  onScreen_.reset();
  if (presenter_) presenter_->Dismiss();
  PauseSound(false);
  if (slot->closed) {
    // Copied for the same reason as the failure handler: the game commonly destroys the ad in
    // here.
    const auto closed = slot->closed;
    closed();
  }
  return {};
}

std::string HouseAds::ClickAdOnScreen() {
  if (!onScreen_) return "no ad is on screen";
  // Like an ad network, one click counts per showing.
  if (onScreen_->clicked) return {};
  // Marked before the handler runs, so a click made from within it is not counted again. The ad
  // stays on screen after a click.
  onScreen_->clicked = true;
  const std::shared_ptr<HouseAdSlot> slot = onScreen_->slot;
  engine::log::Info("House ads: the {} ad '{}' was clicked", ToString(slot->format), slot->creative.id);
  if (slot->clicked) {
    const auto clicked = slot->clicked;
    clicked();
  }
  return {};
}

void HouseAds::SetPresenter(std::unique_ptr<HouseAdPresenter> presenter) { presenter_ = std::move(presenter); }

void HouseAds::SetCreativeSource(std::function<std::vector<HouseAdCreative>()> source) { creativeSource_ = std::move(source); }

// The ends are decided without a draw, so 1 always passes and 0 never does. In between, a chance
// of 0.25 passes a draw of 0.2 and fails one of 0.3.
bool HouseAds::Roll(double chance) {
  if (chance >= 1.0) return true;
  if (chance <= 0.0) return false;
  return std::uniform_real_distribution<double>(0.0, 1.0)(random_) < chance;
}

// Calls come in pairs, true when an ad opens and false when it leaves. A second true in a row
// would record the ad's own pause as the earlier state, and the sound would stay off after the
// close.
void HouseAds::PauseSound(bool paused) {
  auto* audio = world_.FindSystem<engine::AudioSystem>();
  if (audio == nullptr) return;
  if (paused) {
    soundWasPaused_ = audio->device().paused();
    audio->device().SetPaused(true);
  } else {
    audio->device().SetPaused(soundWasPaused_);
  }
}

void HouseAds::KeepSoundPaused() {
  // The window regaining focus resumes the sound; under an ad it stays paused, and resumes at the close.
  auto* audio = world_.FindSystem<engine::AudioSystem>();
  if (audio == nullptr || audio->device().paused()) return;
  // Something resumed the sound under the ad, so the close must leave it running even if it was
  // paused when the ad opened.
  soundWasPaused_ = false;
  audio->device().SetPaused(true);
}

void HouseAds::OnPostUpdate(float /*dt*/, float realDt) {
  // Uses real time, so ads go on counting while game time is slowed or stopped. It runs first
  // because completions may put an ad on screen or remove it.
  timers_.Advance(realDt);
  if (!onScreen_) return;
  if (const auto* input = world_.FindSystem<engine::Input>(); input != nullptr && input->GetKeyDown(engine::Key::Escape)) {
    // May be refused for an interstitial still in its delay, and then the frame goes on as usual.
    CloseAdOnScreen();
    if (!onScreen_) return;
  }
  KeepSoundPaused();
  // Taken only after the timers and the close have run, since either can replace the ad on screen.
  OnScreen& shown = *onScreen_;
  if (shown.slot->format == AdFormat::Rewarded && !shown.rewardEarned && timers_.now() - shown.shownAt >= settings_->countdown) {
    // Set before the callback, so the reward is given once per showing.
    shown.rewardEarned = true;
    engine::log::Info("House ads: the reward of '{}' is earned", shown.slot->creative.id);
    if (shown.onReward) {
      // The stored callback lives inside onScreen_, which is reset if the game destroys the ad
      // from the callback. The copy survives that, and the reference above must not be used after
      // the call.
      const auto onReward = shown.onReward;
      onReward(Reward{});
    }
  }
  // Checked again because the reward callback may have removed the ad.
  if (onScreen_ && presenter_) presenter_->Refresh(View());
}

void HouseAds::WriteState(nlohmann::ordered_json& state) const {
  state["provider"] = "HouseAds";
  state["initialised"] = initialised_;
  state["eventsOnMainThread"] = eventsOnMainThread_;
  state["pendingRequests"] = timers_.size();
  if (onScreen_) {
    const HouseAdView view = View();
    state["adOnScreen"] = {{"format", ToString(view.format)},
                           {"creative", view.creative.id},
                           {"headline", view.creative.headline},
                           {"secondsLeft", view.secondsLeft},
                           {"closable", view.closable},
                           {"rewardEarned", view.rewardEarned},
                           {"clicked", onScreen_->clicked}};
  } else {
    // Written as null so that the key is present whether or not an ad is showing.
    state["adOnScreen"] = nullptr;
  }
  state["settings"] = settings_->ToJson();
}

}  // namespace sdk::ads
