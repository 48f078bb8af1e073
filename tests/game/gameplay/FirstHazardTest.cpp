#include <cstdint>

#include "GameSceneFixture.hpp"
#include "game/bot/Autoplayer.hpp"
#include "game/bot/PracticeRun.hpp"
#include "game/gameplay/HazardManager.hpp"

namespace {

using FirstHazard = testsupport::GameSceneTest;

// A player who has just reached level 2 meets a hazard with the first goal of the session, whatever
// the seed: the human-like bot plays seeded Challenge levels until one comes.
TEST_F(FirstHazard, AnEligiblePlayerMeetsOneWithTheSessionsFirstGoal) {
  for (const std::uint32_t seed : {1U, 2U, 3U, 4U}) {
    SCOPED_TRACE(seed);
    Boot(seed, [](game::PlayerData& data) { data.playerLevelXP = {2.0F, 0.0F}; });
    const game::bot::FirstHazard first =
        game::bot::PlayUntilFirstHazard(*world_, 8, seed * 100U, [this] { Frames(1); }, game::bot::HumanTouch{.seed = seed});
    ASSERT_TRUE(first.met) << "no hazard in " << first.levels << " levels";
    EXPECT_EQ(first.goals, 1) << "after " << first.taps << " taps";
    EXPECT_TRUE(game::HazardManager::instance->hazardIntroduced);
    world_.reset();
  }
}

}  // namespace
