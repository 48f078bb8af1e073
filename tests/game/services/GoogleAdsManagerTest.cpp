/*
 * Drives the ads manager against the house ad provider in simulated time and compares what
 * listeners hear, in order, with the manager's flags and the ad on screen. A test sets the
 * provider up through a settings file before boot or through Settings afterwards, then loads,
 * shows, presses and lets seconds pass. BootWithAds leaves a rewarded ad ready and the heard
 * record empty, so a test can compare the whole record from there. Where one step is to be judged
 * alone, the record is cleared first.
 */
#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "AdsTestScene.hpp"
#include "engine/audio/AudioSystem.hpp"
#include "engine/input/Input.hpp"
#include "engine/ui/Label.hpp"

namespace {

using game::GoogleAdsManager;
using AdsManager = testsupport::AdsTestScene;

TEST_F(AdsManager, ARewardedAdPaysWhenItsCountdownEndsAndTheCloseLoadsTheNext) {
  BootWithAds();
  ASSERT_TRUE(Ads().isAdmobSDKInitialized);
  ASSERT_TRUE(Ads().isRewardAdLoadedAndReadyToShow);
  Ads().ShowRewardedAd();
  Frames(1);
  EXPECT_STREQ(Ads().adOnScreen(), "rewarded");
  EXPECT_TRUE(world_->FindSystem<engine::AudioSystem>()->device().paused());
  EXPECT_FALSE(Press("closeAdButton")) << "no close button during the countdown";
  EXPECT_EQ(world_->Find("adFooterLabel")->GetComponent<engine::Label>()->text, "Reward in 5 s");
  // The five-second countdown is checked from both sides: shortly before its end nothing has been
  // heard, and 0.2 s later both the status and the reward have arrived.
  Seconds(4.9F);
  EXPECT_TRUE(heard.empty());
  Seconds(0.2F);
  EXPECT_EQ(heard, (std::vector<std::string>{Status(GoogleAdsManager::kRewardedStatus), "rewarded"}));
  EXPECT_EQ(world_->Find("adFooterLabel")->GetComponent<engine::Label>()->text, "Reward earned!");
  heard.clear();

  ASSERT_TRUE(Press("closeAdButton"));
  // The request for the next ad is heard before the closed status, which is why the loaded flag is
  // already down here and the closed status is the last one the game keeps.
  EXPECT_EQ(heard, (std::vector<std::string>{Status(GoogleAdsManager::kRequestingStatus), Status(GoogleAdsManager::kClosedStatus)}));
  EXPECT_FALSE(Ads().isRewardAdLoadedAndReadyToShow);
  EXPECT_STREQ(Ads().adOnScreen(), "none");
  EXPECT_EQ(game::GameManager::instance->adStatus, GoogleAdsManager::kClosedStatus) << "the game keeps the last status";
  // The manager lets go of the ad at the press itself, while the sound and the canvas are checked
  // one frame later.
  Frames(1);
  EXPECT_FALSE(world_->FindSystem<engine::AudioSystem>()->device().paused());
  EXPECT_EQ(world_->Find("HouseAdCanvas"), nullptr);
  Seconds(0.7F);
  EXPECT_TRUE(Ads().isRewardAdLoadedAndReadyToShow);
  EXPECT_EQ(heard.back(), Status(GoogleAdsManager::kLoadedStatus));
}

// Each failure the provider can be set to produce, and what the player and the callers hear. Loads
// that follow a failure are slowed so that the record ends with the failure.
TEST_F(AdsManager, EveryRewardedFailureGivesItsStatusAndOnlyRealFailuresRaiseTheFailure) {
  // The settings are applied after the boot, so the ad that is ready was still loaded normally.
  // Then act runs, and expected is the complete record one second later.
  struct Case {
    const char* name;
    const char* settings;
    std::function<void()> act;
    std::vector<std::string> expected;
  };
  // A failed open and an early close both request the next ad. The latency of 5 s keeps that
  // request unfinished during the second waited below, so no loaded status gets into the record.
  // In the last row the request is still running when the show comes, which gives a status but no
  // failure event.
  const std::vector<Case> cases = {
      {"a failed load", "rewardedFill=0,loadError=Offline", [] { Ads().LoadRewardedAd(); },
       {Status(GoogleAdsManager::kRequestingStatus), Status("Reward ad failed to load. Check your internet! Offline"), "failed"}},
      {"a failed open", "openFailure=1,openError=Renderer lost,latency=5", [] { Ads().ShowRewardedAd(); },
       {Status("Reward ad failed to open full screen content.<br> Check your internet! Renderer lost"), "failed",
        Status(GoogleAdsManager::kRequestingStatus)}},
      {"an early close", "latency=5",
       [this] {
         Ads().ShowRewardedAd();
         Seconds(2.0F);
         // Closes through the provider, 2 s into a countdown of 5 s, because the ad has no close
         // button to press yet.
         House().CloseAdOnScreen();
       },
       {Status(GoogleAdsManager::kRequestingStatus), Status(GoogleAdsManager::kClosedEarlyStatus), "failed"}},
      {"a show while loading", "latency=5",
       [] {
         Ads().LoadRewardedAd();
         Ads().ShowRewardedAd();
       },
       {Status(GoogleAdsManager::kRequestingStatus), Status(GoogleAdsManager::kNotLoadedStatus)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BootWithAds();
    Settings(c.settings);
    c.act();
    Seconds(1.0F);
    EXPECT_EQ(heard, c.expected);
    EXPECT_FALSE(Ads().isRewardAdLoadedAndReadyToShow);
    EXPECT_STREQ(Ads().adOnScreen(), "none");
    TearDown();
    SetUp();
  }
}

TEST_F(AdsManager, AShowBeforeAnyAdapterIsReadyFailsAndAnAdapterNotReadyIsReported) {
  // The file must exist before Boot, as the adapters start up with the scene. The show right after
  // Boot comes while that start is still pending and fails as not initialised; a second later the
  // adapter has answered, and its own status is the last one heard.
  std::ofstream(dir_.path() / "ads_settings.json") << R"({"adapters": "HouseAds:notready", "latency": 0.1})";
  Boot();
  Ads().ShowRewardedAd();
  EXPECT_EQ(heard, (std::vector<std::string>{Status(GoogleAdsManager::kNotInitializedStatus), "failed"}));
  Seconds(1.0F);
  EXPECT_EQ(heard.back(), Status(GoogleAdsManager::kAdapterNotReadyStatus));
  EXPECT_EQ(Logged("Adapter: HouseAds not ready."), 1);
  EXPECT_FALSE(Ads().isAdmobSDKInitialized);
  EXPECT_FALSE(Ads().rewardedAd) << "no load without a ready adapter";
}

TEST_F(AdsManager, EveryReadyAdapterStartsAPairOfLoadsAndTheLastToCompleteIsKept) {
  std::ofstream(dir_.path() / "ads_settings.json") << R"({"adapters": "HouseAds:ready+Partner:ready"})";
  Boot();
  Seconds(1.0F);
  EXPECT_EQ(Logged("is initialized."), 2);
  EXPECT_EQ(std::count(heard.begin(), heard.end(), Status(GoogleAdsManager::kLoadedStatus)), 2);
  ASSERT_TRUE(Ads().rewardedAd);
  // Two adapters make four loads, numbered in the order rewarded, interstitial, rewarded,
  // interstitial. The ids house-3 and house-4 therefore belong to the second pair, which has
  // replaced the first.
  EXPECT_NE(Ads().rewardedAd->GetResponseInfo().find("house-3"), std::string::npos) << Ads().rewardedAd->GetResponseInfo();
  EXPECT_NE(Ads().interstitialAd->GetResponseInfo().find("house-4"), std::string::npos);
}

TEST_F(AdsManager, AnInterstitialTakesEveryTapCountsAClickOnItsBodyAndClosesAfterTwoSeconds) {
  BootWithAds();
  // A level must be running, so that there is a ball the tap could wrongly reach.
  StartLevel();
  Ads().ShowInterstitalAd();
  Frames(1);
  ASSERT_STREQ(Ads().adOnScreen(), "interstitial");
  world_->FindSystem<engine::Input>()->InjectTap({100.0F, 480.0F});
  Frames(2);
  EXPECT_EQ(heard, (std::vector<std::string>{"clicked"})) << "the tap hit the ad, not the ball";
  EXPECT_NEAR(Ball().rb->velocity().x, 0.0F, 1e-3F);
  EXPECT_FALSE(Press("closeAdButton"));
  Seconds(2.0F);
  // The button takes this second press on the body, yet the record below still holds a single
  // click.
  ASSERT_TRUE(Press("adBody"));
  ASSERT_TRUE(Press("closeAdButton"));
  EXPECT_EQ(heard, (std::vector<std::string>{"clicked", "closed"})) << "one click counts per showing";
  EXPECT_FALSE(Ads().interstitialAd) << "closed, and the next one is loading";
  Seconds(0.7F);
  EXPECT_TRUE(Ads().IsInterstialReadyToShow());
}

TEST_F(AdsManager, AnInterstitialThatIsNotReadyIsOnlyLogged) {
  BootWithAds();
  // Two faults in one go: the ad already loaded fails to open, and the load that follows finds
  // nothing. One show thus leads through a failed open and a failed load to the state where no ad
  // is ready.
  Settings("interstitialFill=0,openFailure=1");
  Ads().ShowInterstitalAd();
  Seconds(0.1F);
  EXPECT_EQ(Logged("Interstitial ad failed to open full screen content with error : "), 1);
  EXPECT_FALSE(Ads().interstitialAd);
  Seconds(1.0F);
  EXPECT_EQ(Logged("interstitial ad failed to load an ad with error : "), 1);
  Ads().ShowInterstitalAd();
  EXPECT_EQ(Logged("Interstitial ad is not ready yet."), 1);
  // None of the three failures reaches a listener, unlike those of a rewarded ad.
  EXPECT_TRUE(heard.empty());
}

TEST_F(AdsManager, AListenerThatShowsTheAdAsSoonAsItIsReportedLoadedFindsIt) {
  BootWithAds();
  Ads().LoadRewardedAd();
  // The show is called from inside the loaded broadcast, so this passes only if the manager has
  // stored the new ad and marked it ready before it reports the status.
  const auto token = GoogleAdsManager::AdStatusUpdateBroadcast.Subscribe([](const std::string& status) {
    if (status == GoogleAdsManager::kLoadedStatus) Ads().ShowRewardedAd();
  });
  Seconds(1.0F);
  // The broadcast is reached through the class and not through an instance, so a subscription left
  // behind could fire in a later test.
  GoogleAdsManager::AdStatusUpdateBroadcast.Unsubscribe(token);
  EXPECT_STREQ(Ads().adOnScreen(), "rewarded");
  EXPECT_TRUE(House().AdOnScreen());
}

// Someone loads while a rewarded ad is on screen (a refill pressed as the last ad's reload runs):
// whatever that load brings, the ad on screen stays, pays and closes, and nobody hears a failure.
TEST_F(AdsManager, ALoadThatFinishesWhileARewardedAdIsOnScreenLeavesItToPayAndClose) {
  // The second load succeeds in one round and fails in the other; the ad on screen must not notice
  // either.
  for (const char* fill : {"rewardedFill=1", "rewardedFill=0"}) {
    SCOPED_TRACE(fill);
    BootWithAds();
    Ads().ShowRewardedAd();
    Frames(1);
    ASSERT_STREQ(Ads().adOnScreen(), "rewarded");
    Settings(fill);
    Ads().LoadRewardedAd();
    Seconds(1.0F);
    EXPECT_STREQ(Ads().adOnScreen(), "rewarded");
    EXPECT_TRUE(House().AdOnScreen()) << "the ad is still on screen";
    // Together with the second above this makes 5.2 s, just past the countdown of 5 s.
    Seconds(4.2F);
    // Counts single events instead of comparing the whole record, because the other load adds
    // statuses of its own that differ between the rounds.
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "rewarded"), 1);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "failed"), 0);
    heard.clear();
    ASSERT_TRUE(Press("closeAdButton"));
    EXPECT_EQ(heard, (std::vector<std::string>{Status(GoogleAdsManager::kRequestingStatus), Status(GoogleAdsManager::kClosedStatus)}));
    TearDown();
    SetUp();
  }
}

}  // namespace
