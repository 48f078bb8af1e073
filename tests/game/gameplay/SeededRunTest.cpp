#include <string>

#include "GameSceneFixture.hpp"
#include "game/bot/PracticeRun.hpp"

namespace {

using SeededRun = testsupport::GameSceneTest;

TEST_F(SeededRun, TheSameSeedPlaysTheSameGame) {
  const auto play = [this](std::uint32_t seed) {
    Boot(seed);
    const game::bot::AutoplayResult result = game::bot::PlayPractice(*world_, 30, [this] { Frames(1); });
    EXPECT_GT(result.goals, 0);
    nlohmann::ordered_json state = world_->Snapshot();
    state["goals"] = result.goals;
    world_.reset();
    return state.dump();
  };
  const std::string first = play(7);
  EXPECT_EQ(play(7), first);
  EXPECT_NE(play(8), first) << "another seed moves the hoop elsewhere";
}

}  // namespace
