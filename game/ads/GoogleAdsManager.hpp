#pragma once
// The game's one gateway to the ads SDK: initialises it, keeps one rewarded and one interstitial ad
// loaded, shows them on request, reloads after every use or failure, and reports through five
// broadcasts and a status text for the player. Long-lived; one instance.
#include <memory>
#include <string>

#include "engine/core/Broadcast.hpp"
#include "engine/core/Component.hpp"
#include "engine/core/Handle.hpp"
#include "sdk/ads/MobileAds.hpp"

namespace game {

class AdmobConsentManager;

class GoogleAdsManager : public engine::Component {
 public:
  static GoogleAdsManager* instance;

  static engine::Broadcast<> AdRewardedBroadcast;
  static engine::Broadcast<> RewardAdFailedBroadcast;
  static engine::Broadcast<> InterstitalClickedBroadcast;
  static engine::Broadcast<> InterstitalClosedBroadcast;
  static engine::Broadcast<const std::string&> AdStatusUpdateBroadcast;

  // The status texts the player can be shown.
  static constexpr const char* kAdapterNotReadyStatus = "Mediation adapter is not initialized. Restart App";
  static constexpr const char* kRequestingStatus = "Requesting ads. Make sure to have internet connection";
  static constexpr const char* kLoadFailedStatus = "Reward ad failed to load. Check your internet! ";
  static constexpr const char* kLoadedStatus = "Reward ad loaded successfully.";
  static constexpr const char* kNotLoadedStatus = "Reward ad not loaded.<br>Check your internet and Try again! Code: 001";
  static constexpr const char* kNotInitializedStatus = "Admob SDK is not initialized.<br> Restart App";
  static constexpr const char* kRewardedStatus = "Player rewarded.";
  static constexpr const char* kClosedStatus = "Reward ad closed. New ad requested and loading..";
  static constexpr const char* kClosedEarlyStatus = "Reward ad closed before the reward was earned. New ad requested and loading..";
  static constexpr const char* kOpenFailedStatus = "Reward ad failed to open full screen content.<br> Check your internet! ";

  bool isAdmobSDKInitialized = false;
  bool isRewardAdLoadedAndReadyToShow = false;
  std::string _rewardedAd_ID_Android = SWISH_REWARDED_AD_UNIT_ANDROID;
  std::string _interstitialAd_ID_Android = SWISH_INTERSTITIAL_AD_UNIT_ANDROID;
  std::string interstitialKeyword = SWISH_INTERSTITIAL_KEYWORD;
  std::unique_ptr<sdk::ads::RewardedAd> rewardedAd;
  std::unique_ptr<sdk::ads::InterstitialAd> interstitialAd;
  std::string adStatus;
  engine::Ref<AdmobConsentManager> admobConsentManager;
  // The ads SDK in place (the house-ad provider on a desktop), set with the template.
  sdk::ads::MobileAds* mobileAds = nullptr;

  void InitializeGoogleMobileAds();
  void GoogleAdmobSDKInitialized();
  void LoadRewardedAd();
  void ShowRewardedAd();
  void LoadInterstitialAd();
  [[nodiscard]] bool IsInterstialReadyToShow() const;
  void ShowInterstitalAd();
  void ShowConsentForm();

  // Which ad this manager has on screen: "none", "rewarded" or "interstitial".
  [[nodiscard]] const char* adOnScreen() const;

  void WriteState(nlohmann::ordered_json& state) const override;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  enum class OnScreen { None, Rewarded, Interstitial };

  void SetStatus(const std::string& status);
  void OnRewardedLoaded(std::unique_ptr<sdk::ads::RewardedAd> ad, const std::optional<sdk::ads::AdError>& error);
  void OnInterstitialLoaded(std::unique_ptr<sdk::ads::InterstitialAd> ad, const std::optional<sdk::ads::AdError>& error);
  void OnRewardedClosed();
  void OnRewardedFailed(const sdk::ads::AdError& error);
  void DestroyRewardedAd();
  void DestroyInterstitialAd();
  [[nodiscard]] sdk::ads::AdRequest Request(std::string keyword) const;
  // A callback that runs only while this manager lives.
  template <class F>
  [[nodiscard]] auto WhileAlive(F&& body);

  OnScreen onScreen_ = OnScreen::None;
  bool rewardEarnedOnScreen_ = false;
};

}  // namespace game
