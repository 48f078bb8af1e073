#include <filesystem>
#include <string>

#include "GameSceneFixture.hpp"
#include "apps/swishvale/Autoplayer.hpp"

namespace {

using SeededRun = testsupport::GameSceneTest;

TEST_F(SeededRun, TheSameSeedPlaysTheSameGame) {
  const auto play = [this](std::uint32_t seed) {
    // Each game from a fresh install: a saved card deck would leave the generator's draws unused.
    std::filesystem::remove(dir_.path() / "Swishvale_PlayerData.json");
    Boot(seed);
    const app::AutoplayResult result = app::PlayPractice(*world_, 30, [this] { Frames(1); });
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
