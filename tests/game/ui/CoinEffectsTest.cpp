/*
 * Drives the real stat panel through the StatPanelTest fixture and measures its two coin effects
 * from outside: how many UI discs are drawn, where their average lies on screen and how many audio
 * voices are active. A test boots the game, triggers an effect by collecting a reward or changing
 * the coin balance, then steps frame by frame and samples the effect's layer under
 * StatPanelCanvas. Peaks and last positions are kept across frames, because a single sample could
 * fall before or after a short effect.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "engine/audio/AudioSystem.hpp"
#include "engine/core/GameObject.hpp"
#include "engine/ui/EventSystem.hpp"
#include "engine/ui/UiLayout.hpp"
#include "game/cards/AchievementItem.hpp"
#include "game/ui/UiParticleView.hpp"
#include "StatPanelFixture.hpp"

namespace {

// The coins a reward pays and the counter's sparkle, as the player sees and hears them: the discs
// the UI draws for the effects, where they are on screen, and the voices they start.
class CoinEffects : public testsupport::StatPanelTest {
 protected:
  // The flag has to be set before a test calls Boot, which is why it is in SetUp and not in the
  // test bodies.
  void SetUp() override { withRenderer_ = true; }

  struct Discs {
    int shown = 0;
    glm::vec2 mean{0.0F};  // screen pixels
  };
  // The UI discs of an effect drawn over the stat panel.
  [[nodiscard]] Discs DiscsOf(const std::string& layer) const {
    // A missing layer fails the test and gives zero discs, so a mistyped name can't pass as an
    // effect that is simply idle.
    engine::GameObject* view = world_->Find("StatPanelCanvas/" + layer);
    EXPECT_NE(view, nullptr) << layer;
    Discs discs;
    if (view == nullptr) return discs;
    for (const engine::Transform* child : view->transform().children()) {
      const auto* image = child->gameObject().GetComponent<engine::Image>();
      // A child whose image is disabled is not on show, so it counts neither towards the number
      // nor the mean.
      if (image == nullptr || !image->enabled()) continue;
      const auto placement = engine::Place(child->gameObject(), Screen());
      discs.mean += placement->ScreenBounds().center();
      ++discs.shown;
    }
    // With no disc shown the mean stays at zero, which is no real position, so callers check shown
    // before using it.
    if (discs.shown > 0) discs.mean /= static_cast<float>(discs.shown);
    return discs;
  }
  [[nodiscard]] glm::vec2 OnScreen(const std::string& path) const {
    return engine::Place(*world_->Find(path), Screen())->ScreenBounds().center();
  }
  [[nodiscard]] const engine::UiScreen& Screen() const { return engine::EventSystem::For(*world_).screen(); }
  [[nodiscard]] int Voices() const { return world_->FindSystem<engine::AudioSystem>()->mixer().activeVoiceCount(); }
};

TEST_F(CoinEffects, ACollectedRewardsCoinsFlyFromTheRewardIntoTheCounterEachWithAChimeAndTheCounterSparklesAsTheyLand) {
  Boot();
  game::AchievementItem& card = world_->CreateObject("testCard").AddComponent<game::AchievementItem>();
  card.goalTarget = 3;
  card.rewardValue = 40;
  card.isUnlocked = true;
  Game().activeAchievement = world_->MakeRef<game::AchievementTerms>(card);
  StartLevel(game::GameModes::Challenge);
  Game().LevelEnded();
  Seconds(1.5F);
  ASSERT_EQ(panel_->ShownPage(), "challengeResult");
  const glm::vec2 reward = OnScreen("StatPanelCanvas/gameStatPanel/panelFrame/backPatch/pages/challengeCompleteStatPanel/reward/rewardCoin");
  const glm::vec2 counter = OnScreen("StatPanelCanvas/counterSafeArea/coinCounter/coinIcon");
  EXPECT_EQ(DiscsOf("rewardCoins").shown, 0) << "nothing flies before the reward is collected";

  ASSERT_TRUE(Press("collectRewardButton"));
  // Taken after the press, so a sound started by the click itself is already in the baseline and
  // isn't counted as a chime.
  const int clickVoices = Voices();
  Frames(2);
  const Discs first = DiscsOf("rewardCoins");
  ASSERT_GT(first.shown, 0);
  EXPECT_LT(glm::distance(first.mean, reward), 40.0F) << "the coins leave from the reward's coin";
  EXPECT_GE(Voices(), clickVoices + first.shown) << "a chime for each coin born";

  int most = first.shown;
  Discs last = first;
  bool sparkled = false;
  for (int frame = 0; frame < 150; ++frame) {
    Frames(1);
    const Discs now = DiscsOf("rewardCoins");
    most = std::max(most, now.shown);
    // Keeps the position of the final frame that had coins; an empty frame would replace it with a
    // zero mean.
    if (now.shown > 0) last = now;
    const Discs sparks = DiscsOf("coinCounterSparkles");
    if (sparks.shown > 0 && !sparkled) {
      sparkled = true;
      EXPECT_LT(glm::distance(sparks.mean, counter), 30.0F) << "the sparkle is round the counter's coin";
      // Two frames ran before the loop, so the earliest index allowed, 31, is the 34th frame after
      // the press.
      EXPECT_GT(frame, 30) << "it waits for the coins to come in";
    }
  }
  EXPECT_GE(most, 8) << "a stream of coins, not one";
  EXPECT_LT(glm::distance(last.mean, counter), 40.0F) << "the last coins end in the counter";
  EXPECT_TRUE(sparkled);
  EXPECT_EQ(DiscsOf("rewardCoins").shown, 0) << "all landed";
  EXPECT_EQ(panel_->coinCounterLabel->text, std::to_string(Game().TotalCoinsCollected()));
}

TEST_F(CoinEffects, TheCounterSparklesWhenTheBalanceGrowsAndNotWhenCoinsAreSpent) {
  Boot([](game::PlayerData& data) { data.totalCoinsCollected = 100; });
  // The cases run on one world, so the balance goes from 100 to 105 and then to 55.
  for (const auto& [change, sparkles] : {std::pair{5, true}, std::pair{-50, false}}) {
    SCOPED_TRACE(change);
    Game().TotalCoinsCollected(Game().TotalCoinsCollected() + change);
    int most = 0;
    for (int frame = 0; frame < 20; ++frame) {
      Frames(1);
      most = std::max(most, DiscsOf("coinCounterSparkles").shown);
    }
    EXPECT_EQ(most > 0, sparkles);
    // Gives the sparkles of the gain time to die out, since one left over would fail the spending
    // case.
    Seconds(1.0F);
  }
}

}  // namespace
