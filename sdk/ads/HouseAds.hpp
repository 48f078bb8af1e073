#pragma once
// The desktop ads provider: serves the game's own full-screen promos as rewarded and interstitial
// ads. Initialisation and loads complete on timers (real time, so a paused game still gets them) and
// every callback runs on the main thread, in the frame's post-update step. An ad on screen takes all
// input through its presenter and pauses the game's sound; Escape closes it, as a phone's back button.
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "engine/core/System.hpp"
#include "sdk/ads/CallbackTimers.hpp"
#include "sdk/ads/HouseAdPresenter.hpp"
#include "sdk/ads/HouseAdSettings.hpp"
#include "sdk/ads/MobileAds.hpp"

namespace engine {
class World;
}

namespace sdk::ads {

struct HouseAdSlot;

class HouseAds final : public engine::System, public MobileAds {
 public:
  HouseAds(engine::World& world, std::shared_ptr<HouseAdSettings> settings);
  ~HouseAds() override;

  void SetRaiseAdEventsOnMainThread(bool onMainThread) override;
  void Initialize(InitializationCallback onComplete) override;
  void LoadRewardedAd(const std::string& adUnitId, const AdRequest& request, RewardedLoadCallback onLoaded) override;
  void LoadInterstitialAd(const std::string& adUnitId, const AdRequest& request, InterstitialLoadCallback onLoaded) override;
  void WriteState(nlohmann::ordered_json& state) const override;

  void SetPresenter(std::unique_ptr<HouseAdPresenter> presenter);
  // The promos to choose from, asked at every load (so a purchase changes the next one).
  void SetCreativeSource(std::function<std::vector<HouseAdCreative>()> source);
  [[nodiscard]] HouseAdSettings& settings() { return *settings_; }
  // For a stand-in that shares these settings (the consent form).
  [[nodiscard]] std::shared_ptr<HouseAdSettings> sharedSettings() const { return settings_; }

  // The ad on screen, if any.
  [[nodiscard]] std::optional<HouseAdView> AdOnScreen() const;
  // Both answer why not, or an empty text when done.
  std::string CloseAdOnScreen();
  std::string ClickAdOnScreen();

  [[nodiscard]] bool initialised() const { return initialised_; }
  [[nodiscard]] std::size_t PendingCount() const { return timers_.size(); }

  void OnPostUpdate(float dt, float realDt) override;

 private:
  friend struct HouseAdAccess;
  struct OnScreen {
    std::shared_ptr<HouseAdSlot> slot;
    double shownAt = 0.0;
    bool rewardEarned = false;
    bool clicked = false;
    std::function<void(const Reward&)> onReward;
  };

  [[nodiscard]] std::shared_ptr<HouseAdSlot> MakeSlot(AdFormat format, const AdRequest& request);
  [[nodiscard]] std::optional<AdError> LoadFailure(AdFormat format);
  // Puts the ad on screen, or schedules its failed event.
  void Show(const std::shared_ptr<HouseAdSlot>& slot, std::function<void(const Reward&)> onReward);
  [[nodiscard]] bool CanShow(const HouseAdSlot& slot) const;
  void Drop(const HouseAdSlot& slot);
  [[nodiscard]] HouseAdView View() const;
  void PauseSound(bool paused);
  void KeepSoundPaused();
  [[nodiscard]] bool Roll(double chance);

  engine::World& world_;
  std::shared_ptr<HouseAdSettings> settings_;
  std::unique_ptr<HouseAdPresenter> presenter_;
  std::function<std::vector<HouseAdCreative>()> creativeSource_;
  CallbackTimers timers_;
  std::uint64_t nextResponse_ = 1;
  std::size_t rotation_ = 0;
  bool initialised_ = false;
  bool eventsOnMainThread_ = false;
  bool soundWasPaused_ = false;
  std::optional<OnScreen> onScreen_;
  std::vector<std::weak_ptr<HouseAdSlot>> slots_;
  std::mt19937 random_{20261224U};
};

}  // namespace sdk::ads
