/*
 * Drives the HouseAds provider through whole ad lifetimes in an engine world without real sound
 * output. Time passes only when a test runs frames, so latencies, countdowns and expiry are
 * reached by stepping the world and not by waiting. The settings object is shared with the
 * provider, which lets a test change fill, latency or failures between loads. Ads must be
 * initialised, loaded and then shown, and the tests follow the callbacks, the ad on screen and the
 * paused audio device through that sequence. The settings' own parsing from lists and files is
 * tested separately, without a world.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/World.hpp"
#include "engine/input/Input.hpp"
#include "sdk/ads/HouseAds.hpp"
#include "support/SmallStack.hpp"
#include "support/TempDir.hpp"

namespace {

using sdk::ads::AdError;
using sdk::ads::AdFormat;
using sdk::ads::HouseAds;
using sdk::ads::HouseAdSettings;

constexpr float kFrame = 1.0F / 60.0F;

// A world with the provider and a null audio device; ads are loaded and shown as the game does.
class HouseAdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The fixture keeps its own reference to the settings given to the provider, so a later
    // ApplyList on settings_ takes effect without building the provider again.
    settings_ = std::make_shared<HouseAdSettings>();
    audio_ = &engine::AudioSystem::For(world_, engine::AudioOutput::Null);
    ads_ = &world_.AddSystem<HouseAds>(world_, settings_);
  }
  void Seconds(double seconds) {
    // Adding 0.5 before the cast rounds to the nearest whole frame: 0.05 s is 3 frames and 0.4 s
    // is 24. Plain truncation could lose a frame to floating-point error.
    for (int i = 0; i < static_cast<int>(seconds / kFrame + 0.5); ++i) world_.Frame(kFrame);
  }
  void Initialise() {
    ads_->Initialize([](const sdk::ads::InitializationStatus&) {});
    // The extra 0.05 s runs three frames past the latency, so the callback has fired before the
    // test goes on.
    Seconds(settings_->initLatency + 0.05);
  }
  // The callback writes to a local by reference, so it has to run before this returns; stepping
  // past the latency sees to that. A failed load returns null and leaves its reason in lastError,
  // which a later successful load does not clear.
  std::unique_ptr<sdk::ads::RewardedAd> LoadRewarded() {
    std::unique_ptr<sdk::ads::RewardedAd> loaded;
    ads_->LoadRewardedAd("unit", {}, [&](std::unique_ptr<sdk::ads::RewardedAd> ad, std::optional<AdError> error) {
      loaded = std::move(ad);
      if (error) lastError = error->message;
    });
    Seconds(settings_->latency + 0.05);
    return loaded;
  }
  std::unique_ptr<sdk::ads::InterstitialAd> LoadInterstitial() {
    std::unique_ptr<sdk::ads::InterstitialAd> loaded;
    ads_->LoadInterstitialAd("unit", {}, [&](std::unique_ptr<sdk::ads::InterstitialAd> ad, std::optional<AdError> error) {
      loaded = std::move(ad);
      if (error) lastError = error->message;
    });
    Seconds(settings_->latency + 0.05);
    return loaded;
  }
  // Records the ad's events by name.
  void Listen(sdk::ads::FullScreenAd& ad) {
    // The handlers capture the fixture, which outlives the ads because those are locals of the
    // test body. Order in events is the order of the callbacks, and a failure keeps its message.
    ad.OnAdFullScreenContentClosed([this] { events.push_back("closed"); });
    ad.OnAdFullScreenContentFailed([this](const AdError& error) { events.push_back("failed: " + error.message); });
    ad.OnAdClicked([this] { events.push_back("clicked"); });
  }

  engine::World world_;
  std::shared_ptr<HouseAdSettings> settings_;
  engine::AudioSystem* audio_ = nullptr;
  HouseAds* ads_ = nullptr;
  std::vector<std::string> events;
  std::string lastError;
};

TEST(HouseAdSettings, KeysAreAppliedOrRefusedWithTheReason) {
  struct Case {
    const char* list;
    bool accepted;
  };
  // Fills stop at 1 and times may not be negative or NaN. An unknown key, a key without a value
  // and an unknown adapter state are refused as well.
  const Case cases[] = {
      {"fill=0", true},           {"rewardedFill=0.5,latency=2", true}, {"countdown=0", true},
      {"adapters=A:ready+B:notready", true}, {"loadError=Offline", true}, {"fill=1.5", false},
      {"latency=-1", false},      {"latency=soon", false},              {"adapters=A:maybe", false},
      {"colour=red", false},      {"fill", false},                      {"expiry=nan", false},
  };
  for (const Case& c : cases) {
    HouseAdSettings settings;
    EXPECT_EQ(settings.ApplyList(c.list).empty(), c.accepted) << c.list;
  }
  HouseAdSettings settings;
  // The plain "fill" key sets both formats at once. Spaces around a pair are ignored, "+"
  // separates adapters and ":" separates a name from its state.
  EXPECT_TRUE(settings.ApplyList("fill=0.25, adapters=HouseAds:ready+Partner:notready ,countdown=3").empty());
  EXPECT_DOUBLE_EQ(settings.rewardedFill, 0.25);
  EXPECT_DOUBLE_EQ(settings.interstitialFill, 0.25);
  EXPECT_DOUBLE_EQ(settings.countdown, 3.0);
  ASSERT_EQ(settings.adapters.size(), 2U);
  EXPECT_EQ(settings.adapters[1].name, "Partner");
  EXPECT_EQ(settings.adapters[1].initializationState, sdk::ads::AdapterState::NotReady);
  const auto errors = settings.ApplyList("latency=oops,countdown=7");
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_NE(errors[0].find("latency"), std::string::npos);
  EXPECT_DOUBLE_EQ(settings.countdown, 7.0) << "the good pair beside a bad one still applies";
  EXPECT_DOUBLE_EQ(settings.latency, 0.6);
}

// A hand-edited settings file is outside input: one nested thousands deep is refused as a whole before
// anything writes its values out, and the settings keep their defaults.
TEST(HouseAdSettings, AFileNestedTooDeepIsIgnoredWithoutWalkingIt) {
  const testsupport::TempDir dir;
  const auto file = dir.path() / HouseAdSettings::kFileName;
  // The file also holds a valid latency of 2. That latency still reads 0.6 afterwards, which shows
  // the file was refused as a whole and not key by key.
  std::ofstream(file) << R"({"latency": 2, "countdown": )" << std::string(20'000, '[') << std::string(20'000, ']') << "}";
  HouseAdSettings settings;
  // On a small stack, code that recursed once per level would overflow at 20,000 levels. An ASSERT
  // in the lambda leaves only the lambda, so the checks after it still run.
  testsupport::RunOnSmallStack([&] {
    const auto errors = settings.LoadFile(dir.path());
    ASSERT_EQ(errors.size(), 1U);
    EXPECT_NE(errors[0].find("nests deeper than 32 levels; its ads settings are ignored"), std::string::npos) << errors[0];
  });
  EXPECT_DOUBLE_EQ(settings.latency, 0.6);

  // Opening the file again truncates the nested text, and the temporary stream closes at the end
  // of the statement, so LoadFile sees the complete new content. The quoted "0.5" is accepted as a
  // number.
  std::ofstream(file) << R"({"latency": 2, "fill": "0.5"})";
  EXPECT_TRUE(settings.LoadFile(dir.path()).empty());
  EXPECT_DOUBLE_EQ(settings.latency, 2.0);
  EXPECT_DOUBLE_EQ(settings.rewardedFill, 0.5);
}

TEST_F(HouseAdsTest, InitialisationReportsTheAdaptersInOrderAfterItsLatency) {
  ASSERT_TRUE(settings_->ApplyList("adapters=HouseAds:ready+Partner:notready,initLatency=0.5").empty());
  std::optional<sdk::ads::InitializationStatus> reported;
  ads_->Initialize([&](const sdk::ads::InitializationStatus& status) { reported = status; });
  // With initLatency at 0.5, nothing may be reported at 0.4 s, and the report must be there at 0.6
  // s.
  Seconds(0.4);
  EXPECT_FALSE(reported);
  Seconds(0.2);
  ASSERT_TRUE(reported);
  ASSERT_EQ(reported->size(), 2U);
  EXPECT_EQ((*reported)[0].name, "HouseAds");
  EXPECT_EQ((*reported)[1].initializationState, sdk::ads::AdapterState::NotReady);
  EXPECT_TRUE(ads_->initialised());
}

TEST_F(HouseAdsTest, LoadsFailWithoutAReadyAdapterOrAFillAndSayWhy) {
  // Initialize has not been called yet, so no adapter is ready and the load fails whatever the
  // fill is.
  EXPECT_EQ(LoadRewarded(), nullptr) << "before initialisation";
  EXPECT_EQ(lastError, "No mediation adapter is ready.");
  Initialise();
  ASSERT_TRUE(settings_->ApplyList("rewardedFill=0,loadError=Offline").empty());
  EXPECT_EQ(LoadRewarded(), nullptr);
  EXPECT_EQ(lastError, "Offline");
  EXPECT_NE(LoadInterstitial(), nullptr) << "the interstitial has its own fill";
  ASSERT_TRUE(settings_->ApplyList("rewardedFill=1,latency=1").empty());
  std::unique_ptr<sdk::ads::RewardedAd> ad;
  // The load is called directly because LoadRewarded would step past the whole latency. With
  // latency at 1 there must be no ad at 0.9 s and one at 1.1 s.
  ads_->LoadRewardedAd("unit", {}, [&](std::unique_ptr<sdk::ads::RewardedAd> loaded, std::optional<AdError>) { ad = std::move(loaded); });
  Seconds(0.9);
  EXPECT_EQ(ad, nullptr) << "still loading";
  Seconds(0.2);
  EXPECT_NE(ad, nullptr);
}

TEST_F(HouseAdsTest, TheRewardIsEarnedOnlyWhenTheCountdownHasRunOut) {
  Initialise();
  auto ad = LoadRewarded();
  ASSERT_NE(ad, nullptr);
  Listen(*ad);
  ASSERT_TRUE(ad->CanShowAd());
  int rewards = 0;
  ad->Show([&](const sdk::ads::Reward&) { ++rewards; });
  ASSERT_TRUE(ads_->AdOnScreen());
  EXPECT_TRUE(audio_->device().paused()) << "the game's sound stops under the ad";
  EXPECT_FALSE(ad->CanShowAd()) << "an ad shows once";
  // Regaining focus would normally resume the sound, so this checks that the ad's pause wins until
  // the ad is closed.
  audio_->OnFocusChanged(true);
  Seconds(4.9);
  EXPECT_TRUE(audio_->device().paused()) << "the window's focus coming back does not resume it under the ad";
  EXPECT_EQ(rewards, 0);
  EXPECT_FALSE(ads_->AdOnScreen()->closable);
  // 4.9 s of a 5 s countdown leaves 0.1 s. The tolerance of 0.02 covers one frame of about 0.017
  // s.
  EXPECT_NEAR(ads_->AdOnScreen()->secondsLeft, 0.1, 0.02);
  Seconds(0.2);
  EXPECT_EQ(rewards, 1);
  EXPECT_TRUE(ads_->AdOnScreen()->closable);
  Seconds(2.0);
  EXPECT_EQ(rewards, 1) << "paid once";
  EXPECT_EQ(ads_->CloseAdOnScreen(), "");
  EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
  EXPECT_FALSE(audio_->device().paused());
  EXPECT_FALSE(ads_->AdOnScreen());
}

TEST_F(HouseAdsTest, LeavingARewardedAdEarlyWithEscapeEarnsNothing) {
  auto& input = world_.AddSystem<engine::Input>(glm::ivec2(540, 960));
  Initialise();
  auto ad = LoadRewarded();
  Listen(*ad);
  int rewards = 0;
  ad->Show([&](const sdk::ads::Reward&) { ++rewards; });
  Seconds(3.0);
  // The key stays down for three frames so that a frame sees the press. At 3 s the countdown still
  // has about 2 s to run.
  input.InjectKey(engine::Key::Escape, true);
  Seconds(0.05);
  input.InjectKey(engine::Key::Escape, false);
  EXPECT_FALSE(ads_->AdOnScreen()) << "Escape stands for the phone's back button";
  // Another 5 s takes the test well past the point where the countdown would have ended, so a
  // reward paid late would be caught.
  Seconds(5.0);
  EXPECT_EQ(rewards, 0);
  EXPECT_EQ(events, (std::vector<std::string>{"closed"}));
}

TEST_F(HouseAdsTest, AnInterstitialClosesAfterItsDelayAndCountsOneClick) {
  Initialise();
  auto ad = LoadInterstitial();
  Listen(*ad);
  ad->Show();
  Seconds(1.0);
  // CloseAdOnScreen returns an empty string on success and a reason otherwise. At 1 s it refuses
  // and the ad stays up; at 2.1 s it succeeds.
  EXPECT_NE(ads_->CloseAdOnScreen(), "") << "not before 2 s";
  EXPECT_TRUE(ads_->AdOnScreen());
  EXPECT_EQ(ads_->ClickAdOnScreen(), "");
  // A second click is accepted too, but the ad reports only the first, so events holds a single
  // "clicked".
  EXPECT_EQ(ads_->ClickAdOnScreen(), "");
  Seconds(1.1);
  EXPECT_EQ(ads_->CloseAdOnScreen(), "");
  EXPECT_EQ(events, (std::vector<std::string>{"clicked", "closed"}));
  EXPECT_EQ(ads_->CloseAdOnScreen(), "no ad is on screen");
}

TEST_F(HouseAdsTest, AnAdThatExpiresOrFailsToOpenReportsItFromTheNextFrame) {
  Initialise();
  ASSERT_TRUE(settings_->ApplyList("expiry=10").empty());
  auto stale = LoadRewarded();
  Listen(*stale);
  // The ad's age at this point is at least the 10 s expiry, as loading it already ran a few frames
  // beyond its arrival.
  Seconds(10.0);
  EXPECT_FALSE(stale->CanShowAd());
  stale->Show(nullptr);
  EXPECT_TRUE(events.empty()) << "never inside the show call";
  Seconds(0.05);
  EXPECT_EQ(events, (std::vector<std::string>{"failed: The ad has expired."}));

  events.clear();
  // Expiry is still 10 s, but this interstitial is newly loaded and shown at once, so the failure
  // comes from openFailure. The space inside "Renderer lost" is kept.
  ASSERT_TRUE(settings_->ApplyList("openFailure=1,openError=Renderer lost").empty());
  auto broken = LoadInterstitial();
  Listen(*broken);
  broken->Show();
  Seconds(0.05);
  EXPECT_EQ(events, (std::vector<std::string>{"failed: Renderer lost"}));
  EXPECT_FALSE(ads_->AdOnScreen());
  EXPECT_FALSE(audio_->device().paused());
}

TEST_F(HouseAdsTest, OneAdAtATimeAndADestroyedAdLeavesTheScreenSilently) {
  Initialise();
  auto first = LoadRewarded();
  auto second = LoadInterstitial();
  Listen(*first);
  Listen(*second);
  first->Show(nullptr);
  EXPECT_FALSE(second->CanShowAd()) << "another ad is on screen";
  // Destroy frees the screen within the call: sound resumes and the second ad can be shown without
  // a frame in between.
  first->Destroy();
  EXPECT_FALSE(ads_->AdOnScreen());
  EXPECT_FALSE(audio_->device().paused());
  EXPECT_TRUE(second->CanShowAd());
  // 6 s is longer than the first ad's countdown, so a closed or failed event still pending from
  // the destroyed ad would have appeared by now.
  Seconds(6.0);
  EXPECT_TRUE(events.empty());
}

}  // namespace
