/*
 * Keeps a rewarded and an interstitial ad loaded, shows them on request and broadcasts how they
 * end. InitializeGoogleMobileAds leads, for a ready adapter, to a load of both kinds; a finished
 * load stores the ad and hooks its close and its failure to open, and both of those destroy the ad
 * and start the next load. onScreen_ records which kind is showing, and the rewarded load path
 * reads it so that an ad being watched is not replaced. Callbacks given to the SDK go through
 * WhileAlive, since they can outlast this object.
 */
#include "game/services/GoogleAdsManager.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.hpp"
#include "engine/core/Log.hpp"
#include "engine/core/World.hpp"
#include "game/services/AdmobConsentManager.hpp"

namespace game {

engine::WorldInstance<GoogleAdsManager> GoogleAdsManager::instance;
engine::WorldBroadcast<> GoogleAdsManager::AdRewardedBroadcast;
engine::WorldBroadcast<> GoogleAdsManager::RewardAdFailedBroadcast;
engine::WorldBroadcast<> GoogleAdsManager::InterstitalClickedBroadcast;
engine::WorldBroadcast<> GoogleAdsManager::InterstitalClosedBroadcast;
engine::WorldBroadcast<const std::string&> GoogleAdsManager::AdStatusUpdateBroadcast;

void GoogleAdsManager::Awake() {
  world().DontDestroyOnLoad(gameObject());
  // The first manager to wake claims the instance and a later one leaves it alone; OnDestroy
  // likewise clears it only when it points to the object being destroyed.
  if (instance == nullptr) instance = this;
}

void GoogleAdsManager::OnDestroy() {
  DestroyRewardedAd();
  DestroyInterstitialAd();
  if (instance == this) instance = nullptr;
}

// Wraps a callback so that it does nothing once this manager is gone. The body usually captures a
// plain this, so the handle has to resolve before the body runs.
template <class F>
auto GoogleAdsManager::WhileAlive(F&& body) {
  return [self = world().MakeRef(*this), body = std::forward<F>(body)](auto&&... args) {
    if (self.Get() != nullptr) body(std::forward<decltype(args)>(args)...);
  };
}

void GoogleAdsManager::SetStatus(const std::string& status) {
  // Stored before the broadcast, so a listener that reads adStatus finds the same text it is being
  // told.
  adStatus = status;
  AdStatusUpdateBroadcast.Raise(adStatus);
}

sdk::ads::AdRequest GoogleAdsManager::Request(std::string keyword) const {
  const AdmobConsentManager* consent = admobConsentManager.Get();
  // Personalised ads need a clear yes: a missing consent manager or a refusal both give
  // nonPersonalized = true. The answer is read anew for each request, so a change of consent
  // counts from the next load and not for an ad already held.
  return {.keywords = {std::move(keyword)}, .nonPersonalized = consent == nullptr || !consent->CanRequestPersonalizedAds()};
}

void GoogleAdsManager::InitializeGoogleMobileAds() {
  if (mobileAds == nullptr) {
    engine::log::Error("GoogleAdsManager: no ads SDK is in place");
    return;
  }
  // The ad callbacks change this component's fields and raise broadcasts directly, so their events
  // are asked for on the main thread, before anything is initialised.
  mobileAds->SetRaiseAdEventsOnMainThread(true);
  mobileAds->Initialize(WhileAlive([this](const sdk::ads::InitializationStatus& status) {
    for (const sdk::ads::AdapterStatus& adapter : status) {
      if (adapter.initializationState == sdk::ads::AdapterState::NotReady) {
        engine::log::Info("Adapter: {} not ready.", adapter.name);
        SetStatus(kAdapterNotReadyStatus);
        continue;
      }
      engine::log::Info("Adapter: {} is initialized.", adapter.name);
      // Runs once per ready adapter, not once per start: with two ready adapters both kinds of ad
      // are requested twice, and the load handlers keep a single ad of each kind.
      GoogleAdmobSDKInitialized();
    }
  }));
}

void GoogleAdsManager::GoogleAdmobSDKInitialized() {
  isAdmobSDKInitialized = true;
  isRewardAdLoadedAndReadyToShow = false;
  LoadRewardedAd();
  LoadInterstitialAd();
}

// Does nothing when no ad is held. onScreen_ is cleared only if it names this kind, so dropping a
// rewarded ad leaves the record of a showing interstitial as it was.
void GoogleAdsManager::DestroyRewardedAd() {
  if (!rewardedAd) return;
  rewardedAd->Destroy();
  rewardedAd.reset();
  if (onScreen_ == OnScreen::Rewarded) onScreen_ = OnScreen::None;
}

void GoogleAdsManager::DestroyInterstitialAd() {
  if (!interstitialAd) return;
  interstitialAd->Destroy();
  interstitialAd.reset();
  if (onScreen_ == OnScreen::Interstitial) onScreen_ = OnScreen::None;
}

void GoogleAdsManager::LoadRewardedAd() {
  // The ad on screen stays until it closes: destroying it would take it away with no reward and no close.
  if (onScreen_ != OnScreen::Rewarded) DestroyRewardedAd();
  SetStatus(kRequestingStatus);
  if (mobileAds == nullptr) {
    // A missing SDK is reported through the normal load handler, so listeners get the same failure
    // status and broadcast as for a real failed load.
    OnRewardedLoaded(nullptr, sdk::ads::AdError{.message = "No ads SDK is in place."});
    return;
  }
  mobileAds->LoadRewardedAd(_rewardedAd_ID_Android, Request("Admob rewardAd Unit"),
                            WhileAlive([this](std::unique_ptr<sdk::ads::RewardedAd> ad, const std::optional<sdk::ads::AdError>& error) {
                              OnRewardedLoaded(std::move(ad), error);
                            }));
}

void GoogleAdsManager::OnRewardedLoaded(std::unique_ptr<sdk::ads::RewardedAd> ad, const std::optional<sdk::ads::AdError>& error) {
  if (onScreen_ == OnScreen::Rewarded) {
    // Whoever waits is waiting on the ad on screen, and its close starts a fresh load: this one is
    // dropped, whatever it brought, so that it neither replaces that ad nor reads as its failure.
    engine::log::Info("A rewarded load finished while a rewarded ad is on screen; it is dropped ({})",
                      error ? error->GetMessage() : std::string(ad ? "an ad" : "no ad was returned"));
    if (ad) ad->Destroy();
    return;
  }
  // An error and a missing ad both count as failure; without an error the status ends in "no ad
  // was returned".
  if (error || !ad) {
    SetStatus(kLoadFailedStatus + (error ? error->GetMessage() : std::string("no ad was returned")));
    isRewardAdLoadedAndReadyToShow = false;
    RewardAdFailedBroadcast.Raise();
    return;
  }
  isRewardAdLoadedAndReadyToShow = true;
  ad->SetServerSideVerificationCustomData("Rewarded");
  // The load that completes last is the one kept. It is in place before the status goes out, so a
  // listener that shows it at once finds it.
  DestroyRewardedAd();
  rewardedAd = std::move(ad);
  rewardedAd->OnAdFullScreenContentClosed(WhileAlive([this] { OnRewardedClosed(); }));
  rewardedAd->OnAdFullScreenContentFailed(WhileAlive([this](const sdk::ads::AdError& failure) { OnRewardedFailed(failure); }));
  SetStatus(kLoadedStatus);
}

void GoogleAdsManager::ShowRewardedAd() {
  // The ad itself is asked whether it can be shown; isRewardAdLoadedAndReadyToShow is not
  // consulted here.
  if (rewardedAd && rewardedAd->CanShowAd()) {
    // Both fields are set before Show, so its callbacks already see the right state. Clearing the
    // earned flag keeps a reward from an earlier ad from counting for this one.
    onScreen_ = OnScreen::Rewarded;
    rewardEarnedOnScreen_ = false;
    rewardedAd->Show(WhileAlive([this](const sdk::ads::Reward&) {
      // OnRewardedClosed reads this flag to tell a paid close from an early one.
      rewardEarnedOnScreen_ = true;
      SetStatus(kRewardedStatus);
      AdRewardedBroadcast.Raise();
    }));
    return;
  }
  isRewardAdLoadedAndReadyToShow = false;
  if (isAdmobSDKInitialized) {
    SetStatus(kNotLoadedStatus);
    return;
  }
  SetStatus(kNotInitializedStatus);
  RewardAdFailedBroadcast.Raise();
}

// Settles a viewing. If the reward callback ran first, the close only sets the closed status,
// because AdRewardedBroadcast has already gone out; if it did not, the early-close status is
// followed by RewardAdFailedBroadcast.
void GoogleAdsManager::OnRewardedClosed() {
  // Copied first, because the reload below sends out a status, and a listener that shows an ad
  // from there would reset the flag.
  const bool paid = rewardEarnedOnScreen_;
  // Must not still say Rewarded when the reload starts: LoadRewardedAd would then keep the old ad,
  // and OnRewardedLoaded would drop the new one.
  onScreen_ = OnScreen::None;
  isRewardAdLoadedAndReadyToShow = false;
  DestroyRewardedAd();
  LoadRewardedAd();
  if (paid) {
    // Sent after LoadRewardedAd has set the requesting status, so when the load answers later it
    // is the closed text that stays visible until then.
    SetStatus(kClosedStatus);
    return;
  }
  // Callers wait for a reward or a failure; a close without the reward is the failure.
  SetStatus(kClosedEarlyStatus);
  RewardAdFailedBroadcast.Raise();
}

// Handles an ad that was loaded but could not open. The screen state and the ready flag are
// cleared before listeners are told, so they do not see the failed ad as showing or ready.
void GoogleAdsManager::OnRewardedFailed(const sdk::ads::AdError& error) {
  onScreen_ = OnScreen::None;
  isRewardAdLoadedAndReadyToShow = false;
  SetStatus(kOpenFailedStatus + error.GetMessage());
  RewardAdFailedBroadcast.Raise();
  DestroyRewardedAd();
  LoadRewardedAd();
}

void GoogleAdsManager::LoadInterstitialAd() {
  DestroyInterstitialAd();
  engine::log::Info("Loading the interstitial ad.");
  if (mobileAds == nullptr) {
    OnInterstitialLoaded(nullptr, sdk::ads::AdError{.message = "No ads SDK is in place."});
    return;
  }
  mobileAds->LoadInterstitialAd(_interstitialAd_ID_Android, Request(interstitialKeyword),
                                WhileAlive([this](std::unique_ptr<sdk::ads::InterstitialAd> ad, const std::optional<sdk::ads::AdError>& error) {
                                  OnInterstitialLoaded(std::move(ad), error);
                                }));
}

// Takes over a loaded interstitial and hooks its events. Unlike the rewarded handler, it only logs
// a failed load, with no status and no broadcast.
void GoogleAdsManager::OnInterstitialLoaded(std::unique_ptr<sdk::ads::InterstitialAd> ad, const std::optional<sdk::ads::AdError>& error) {
  if (error || !ad) {
    engine::log::Error("interstitial ad failed to load an ad with error : {}", error ? error->ToString() : std::string("no ad was returned"));
    return;
  }
  engine::log::Info("Interstitial ad loaded with response : {}", ad->GetResponseInfo());
  DestroyInterstitialAd();
  interstitialAd = std::move(ad);
  // The body needs no this, but the wrapper still keeps the click broadcast from going out after
  // the manager is gone.
  interstitialAd->OnAdClicked(WhileAlive([] { InterstitalClickedBroadcast.Raise(); }));
  interstitialAd->OnAdFullScreenContentClosed(WhileAlive([this] {
    // Cleared before the broadcast, so listeners reacting to the close already read "none" from
    // adOnScreen.
    onScreen_ = OnScreen::None;
    InterstitalClosedBroadcast.Raise();
    DestroyInterstitialAd();
    LoadInterstitialAd();
  }));
  interstitialAd->OnAdFullScreenContentFailed(WhileAlive([this](const sdk::ads::AdError& failure) {
    onScreen_ = OnScreen::None;
    DestroyInterstitialAd();
    LoadInterstitialAd();
    engine::log::Error("Interstitial ad failed to open full screen content with error : {}", failure.ToString());
  }));
}

bool GoogleAdsManager::IsInterstialReadyToShow() const { return interstitialAd && interstitialAd->CanShowAd(); }

void GoogleAdsManager::ShowInterstitalAd() {
  if (!IsInterstialReadyToShow()) {
    engine::log::Error("Interstitial ad is not ready yet.");
    return;
  }
  engine::log::Info("Showing interstitial ad.");
  // Set before Show, so that a close or failure reported during the call is not overwritten
  // afterwards.
  onScreen_ = OnScreen::Interstitial;
  interstitialAd->Show();
}

void GoogleAdsManager::ShowConsentForm() {
  if (AdmobConsentManager* consent = admobConsentManager.Get()) {
    consent->ShowForm();
    return;
  }
  engine::log::Error("GoogleAdsManager: no consent manager to show the privacy form");
}

const char* GoogleAdsManager::adOnScreen() const {
  // There is no default case, so a compiler can warn when a new OnScreen value is left out.
  switch (onScreen_) {
    case OnScreen::Rewarded: return "rewarded";
    case OnScreen::Interstitial: return "interstitial";
    case OnScreen::None: break;
  }
  return "none";
}

void GoogleAdsManager::WriteState(nlohmann::ordered_json& state) const {
  state["isAdmobSDKInitialized"] = isAdmobSDKInitialized;
  state["isRewardAdLoadedAndReadyToShow"] = isRewardAdLoadedAndReadyToShow;
  state["rewardedAd"] = rewardedAd != nullptr;
  state["interstitialAd"] = interstitialAd != nullptr;
  state["isInterstialReadyToShow"] = IsInterstialReadyToShow();
  state["adStatus"] = adStatus;
  state["adOnScreen"] = adOnScreen();
  if (mobileAds != nullptr) {
    nlohmann::ordered_json sdkState;
    mobileAds->WriteState(sdkState);
    state["sdk"] = std::move(sdkState);
  }
}

}  // namespace game
