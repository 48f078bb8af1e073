#include "game/cards/CardAds.hpp"

#include "engine/core/Log.hpp"

namespace game {

bool CardAds::IsRewardedAdReady() { return false; }

bool CardAds::ShowRewardedAdIfReady() { return false; }

bool CardAds::LoadRewardedAd() {
  engine::log::Warn("No ads manager: no rewarded advertisement can be loaded");
  return false;
}

void CardAds::BindRewarded(engine::Component& /*owner*/, std::function<void()> /*handler*/) {}
void CardAds::BindFailed(engine::Component& /*owner*/, std::function<void()> /*handler*/) {}
void CardAds::BindStatus(engine::Component& /*owner*/, std::function<void(const std::string&)> /*handler*/) {}
void CardAds::BindInterstitialClicked(engine::Component& /*owner*/, std::function<void()> /*handler*/) {}
void CardAds::BindInterstitialClosed(engine::Component& /*owner*/, std::function<void()> /*handler*/) {}

void CardAds::LogEvent(const std::string& eventName) { engine::log::Info("Analytics event {}", eventName); }

}  // namespace game
