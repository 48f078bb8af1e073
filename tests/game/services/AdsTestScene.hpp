/*
 * Subscribes one listener to each of five static broadcasts of the ads manager in SetUp and drops
 * them in TearDown, so what the manager announces lands in one ordered list that tests compare as
 * a whole. The helpers reach the manager, the provider and the buttons through the booted world,
 * so a test has to boot before it uses them.
 */
#pragma once
// The scene "Game" with its ads manager on the house-ad provider, and a record of everything the
// ads manager broadcasts, in order: "status: <text>", "rewarded", "failed", "clicked", "closed".
#include <string>
#include <vector>

#include "engine/core/Log.hpp"
#include "engine/ui/UiCommands.hpp"
#include "game/gameplay/GameSceneFixture.hpp"
#include "game/ads/GoogleAdsManager.hpp"
#include "sdk/ads/HouseAds.hpp"

namespace testsupport {

class AdsTestScene : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    using game::GoogleAdsManager;
    // Subscribed before a test boots, so broadcasts made during the boot are recorded too.
    // TearDown relies on the order of this list.
    tokens_ = {
        GoogleAdsManager::AdStatusUpdateBroadcast.Subscribe([this](const std::string& text) { heard.push_back("status: " + text); }),
        GoogleAdsManager::AdRewardedBroadcast.Subscribe([this] { heard.push_back("rewarded"); }),
        GoogleAdsManager::RewardAdFailedBroadcast.Subscribe([this] { heard.push_back("failed"); }),
        GoogleAdsManager::InterstitalClickedBroadcast.Subscribe([this] { heard.push_back("clicked"); }),
        GoogleAdsManager::InterstitalClosedBroadcast.Subscribe([this] { heard.push_back("closed"); }),
    };
  }
  // Tokens are matched to broadcasts by position, so a new listener needs its line at the same
  // place here. The broadcasts are static and the listeners capture this, so they must be gone
  // before the fixture is.
  void TearDown() override {
    using game::GoogleAdsManager;
    GoogleAdsManager::AdStatusUpdateBroadcast.Unsubscribe(tokens_[0]);
    GoogleAdsManager::AdRewardedBroadcast.Unsubscribe(tokens_[1]);
    GoogleAdsManager::RewardAdFailedBroadcast.Unsubscribe(tokens_[2]);
    GoogleAdsManager::InterstitalClickedBroadcast.Unsubscribe(tokens_[3]);
    GoogleAdsManager::InterstitalClosedBroadcast.Unsubscribe(tokens_[4]);
    GameSceneTest::TearDown();
  }
  // Boots and waits until both ads have loaded.
  void BootWithAds() {
    Boot();
    Seconds(1.0F);
    // Drops the loading statuses, and also what an earlier case left behind when a test calls
    // TearDown and SetUp itself.
    heard.clear();
  }
  [[nodiscard]] static game::GoogleAdsManager& Ads() { return *game::GoogleAdsManager::instance; }
  [[nodiscard]] sdk::ads::HouseAds& House() const { return *world_->FindSystem<sdk::ads::HouseAds>(); }
  // Takes pairs such as "rewardedFill=0,loadError=Offline". A non-empty result from ApplyList
  // fails the test.
  void Settings(const std::string& list) { ASSERT_TRUE(House().settings().ApplyList(list).empty()) << list; }
  [[nodiscard]] bool Press(const std::string& button) const { return engine::PressButton(*world_, button).ok; }
  // Counts log entries that contain the text anywhere. An entry counts once even if the text
  // occurs in it twice.
  [[nodiscard]] static int Logged(const std::string& line) {
    int count = 0;
    for (const std::string& recent : engine::log::Recent()) count += recent.find(line) != std::string::npos ? 1 : 0;
    return count;
  }
  [[nodiscard]] static std::string Status(const char* text) { return std::string("status: ") + text; }

  std::vector<std::string> heard;

 private:
  std::vector<engine::SubscriptionToken> tokens_;
};

}  // namespace testsupport
