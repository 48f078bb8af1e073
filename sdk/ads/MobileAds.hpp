#pragma once
// What the game asks of a mobile ads SDK: initialise (reporting each mediation adapter's state) and
// load rewarded and interstitial ads for an ad unit. A phone SDK sits behind this; on a desktop the
// house-ad provider does. Every completion arrives later, on the main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "sdk/ads/AdTypes.hpp"
#include "sdk/ads/FullScreenAd.hpp"

namespace sdk::ads {

class MobileAds {
 public:
  using InitializationCallback = std::function<void(const InitializationStatus&)>;
  // Exactly one of the ad and the error is set.
  using RewardedLoadCallback = std::function<void(std::unique_ptr<RewardedAd>, std::optional<AdError>)>;
  using InterstitialLoadCallback = std::function<void(std::unique_ptr<InterstitialAd>, std::optional<AdError>)>;

  virtual ~MobileAds() = default;

  virtual void SetRaiseAdEventsOnMainThread(bool onMainThread) = 0;
  virtual void Initialize(InitializationCallback onComplete) = 0;
  virtual void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request, RewardedLoadCallback onLoaded) = 0;
  virtual void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request, InterstitialLoadCallback onLoaded) = 0;

  // What the provider would tell a developer about itself (the console's state); nothing by default.
  virtual void WriteState(nlohmann::ordered_json& /*state*/) const {}
};

}  // namespace sdk::ads
