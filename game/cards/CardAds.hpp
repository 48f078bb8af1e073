#pragma once
// How the cards talk to the ads manager and the analytics component: the rewarded advertisement that
// refills or thins the deck, the broadcasts they follow, and the events they log. Each call is safe
// when the service is missing: nothing is shown and the caller hears it as a failure.
#include <functional>
#include <string>

#include "engine/core/Component.hpp"

namespace game {

class CardAds {
 public:
  [[nodiscard]] static bool IsRewardedAdReady();
  // True when an advertisement was ready and is now showing.
  static bool ShowRewardedAdIfReady();
  // False when there is no ads manager to load one.
  static bool LoadRewardedAd();

  static void BindRewarded(engine::Component& owner, std::function<void()> handler);
  static void BindFailed(engine::Component& owner, std::function<void()> handler);
  static void BindStatus(engine::Component& owner, std::function<void(const std::string&)> handler);
  static void BindInterstitialClicked(engine::Component& owner, std::function<void()> handler);
  static void BindInterstitialClosed(engine::Component& owner, std::function<void()> handler);

  static void LogRewardCollected();
  static void LogCardDeleted();
};

}  // namespace game
