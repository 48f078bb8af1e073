#include <cstdint>
#include <filesystem>
#include <string>

#include <fmt/format.h>
#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "GameSceneFixture.hpp"
#include "game/bot/Autoplayer.hpp"
#include "game/bot/PracticeRun.hpp"
#include "support/PoseHash.hpp"

namespace {

using SeededRun = testsupport::GameSceneTest;

TEST_F(SeededRun, TheSameSeedPlaysTheSameGame) {
  const auto play = [this](std::uint32_t seed) {
    // Each game from a fresh install: a saved card deck would leave the generator's draws unused.
    std::filesystem::remove(dir_.path() / "Swishvale_PlayerData.json");
    Boot(seed);
    const game::bot::AutoplayResult result = game::bot::PlayPractice(*world_, 30, [this] { Frames(1); });
    EXPECT_GT(result.goals, 0);
    nlohmann::ordered_json state = world_->Snapshot();
    // The leaderboards' sign-in is answered (or times out) on the wall clock, not the game's: on a
    // loaded machine one run sees the answer and the next does not.
    state.erase("LeaderBoardManager");
    state["goals"] = result.goals;
    world_.reset();
    return state.dump();
  };
  const std::string first = play(7);
  EXPECT_EQ(play(7), first);
  EXPECT_NE(play(8), first) << "another seed moves the hoop elsewhere";
}

// The known answer of a seeded run: the ball's and the hoop's poses over 600 frames of the bot
// playing Practice. It moves when anything moves the simulation: the ball's, the hoop's or the
// bot's tuning, the frame order, the physics step, Bullet's version or the compiler's floating-point
// flags. Bit-for-bit repeatability is what the console's replays and the two-player match rely on.
TEST_F(SeededRun, ASeededBotRunKeepsItsKnownPoses) {
  constexpr std::uint64_t kKnownPoses = 0x39E6E5B6D7B3D30EULL;
  constexpr int kFrames = 600;
  Boot(7);
  StartLevel();
  game::bot::Autoplayer bot(*world_);
  testsupport::PoseHash hash;
  for (int frame = 0; frame < kFrames; ++frame) {
    bot.Think();
    Frames(1);
    ASSERT_NE(game::Hoop::instance, nullptr);
    hash.Add(Ball().transform());
    hash.Add(game::Hoop::instance->transform());
  }
  EXPECT_GT(goals.size(), 0U) << "the run must score, so the hoop's moves are in the hash";
  EXPECT_EQ(hash.value(), kKnownPoses) << fmt::format(
      "The seeded bot run no longer gives its known ball and hoop poses over {} frames: the simulation "
      "moved (tuning, frame order, physics, Bullet's version or floating-point flags). If the change is "
      "meant, pin the new answer 0x{:016X}ULL.",
      kFrames, hash.value());
}

}  // namespace
