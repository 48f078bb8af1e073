/*
 * Static helpers that check for the ads manager or the analytics component and pass the call on.
 * Showing and loading report through their return value whether the request went out, while later
 * outcomes arrive through the broadcasts bound here. The bindings use the ads manager's static
 * broadcasts, so they need no live manager and can be made before one exists.
 */
#include "game/cards/CardAds.hpp"

#include "engine/core/Log.hpp"
#include "game/ads/FirebaseLogEvent.hpp"
#include "game/ads/GoogleAdsManager.hpp"

namespace game {

bool CardAds::IsRewardedAdReady() { return GoogleAdsManager::instance != nullptr && GoogleAdsManager::instance->isRewardAdLoadedAndReadyToShow; }

// Does not start a load when nothing is ready; a caller that gets false must ask for one with
// LoadRewardedAd.
bool CardAds::ShowRewardedAdIfReady() {
  if (!IsRewardedAdReady()) return false;
  GoogleAdsManager::instance->ShowRewardedAd();
  return true;
}

// True means the request was handed over, not that an advertisement is loaded; IsRewardedAdReady
// tells that.
bool CardAds::LoadRewardedAd() {
  if (GoogleAdsManager::instance == nullptr) {
    engine::log::Warn("No ads manager: no rewarded advertisement can be loaded");
    return false;
  }
  GoogleAdsManager::instance->LoadRewardedAd();
  return true;
}

void CardAds::BindRewarded(engine::Component& owner, std::function<void()> handler) { owner.Bind(GoogleAdsManager::AdRewardedBroadcast, std::move(handler)); }

void CardAds::BindFailed(engine::Component& owner, std::function<void()> handler) { owner.Bind(GoogleAdsManager::RewardAdFailedBroadcast, std::move(handler)); }

void CardAds::BindStatus(engine::Component& owner, std::function<void(const std::string&)> handler) {
  owner.Bind(GoogleAdsManager::AdStatusUpdateBroadcast, std::move(handler));
}

void CardAds::BindInterstitialClicked(engine::Component& owner, std::function<void()> handler) {
  owner.Bind(GoogleAdsManager::InterstitalClickedBroadcast, std::move(handler));
}

void CardAds::BindInterstitialClosed(engine::Component& owner, std::function<void()> handler) {
  owner.Bind(GoogleAdsManager::InterstitalClosedBroadcast, std::move(handler));
}

// Without analytics the event is dropped with a warning, and the caller carries on as usual.
void CardAds::LogRewardCollected() {
  if (FirebaseLogEvent::instance == nullptr) {
    engine::log::Warn("No analytics component: the event Achievement_RewardCollected is not sent");
    return;
  }
  FirebaseLogEvent::instance->AchievementRewardCollected();
}

void CardAds::LogCardDeleted() {
  if (FirebaseLogEvent::instance == nullptr) {
    engine::log::Warn("No analytics component: the event Achievement_Deleted is not sent");
    return;
  }
  FirebaseLogEvent::instance->AchievementDeleted();
}

}  // namespace game
