#pragma once
// A loaded full-screen ad, as a mobile ads SDK hands it over: it can be asked whether it may be
// shown, shown once, and destroyed; it reports being closed, failing to open and being clicked.
// Events arrive on the main thread. Destroying an ad (or dropping it) silences its events.
#include <functional>
#include <string>

#include "sdk/ads/AdTypes.hpp"

namespace sdk::ads {

class FullScreenAd {
 public:
  FullScreenAd() = default;
  FullScreenAd(const FullScreenAd&) = delete;
  FullScreenAd& operator=(const FullScreenAd&) = delete;
  virtual ~FullScreenAd() = default;

  [[nodiscard]] virtual bool CanShowAd() const = 0;
  [[nodiscard]] virtual std::string GetResponseInfo() const = 0;
  virtual void Destroy() = 0;

  virtual void OnAdFullScreenContentClosed(std::function<void()> handler) = 0;
  virtual void OnAdFullScreenContentFailed(std::function<void(const AdError&)> handler) = 0;
  virtual void OnAdClicked(std::function<void()> handler) = 0;
};

class RewardedAd : public FullScreenAd {
 public:
  // The callback runs when the player has earned the reward, while the ad is still on screen.
  virtual void Show(std::function<void(const Reward&)> onUserEarnedReward) = 0;
  virtual void SetServerSideVerificationCustomData(const std::string& customData) = 0;
};

class InterstitialAd : public FullScreenAd {
 public:
  virtual void Show() = 0;
};

}  // namespace sdk::ads
