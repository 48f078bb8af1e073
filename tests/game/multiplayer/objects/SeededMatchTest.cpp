#include <cstdint>

#include <fmt/format.h>

#include "NetworkMatchFixture.hpp"
#include "game/bot/MatchAutoplayer.hpp"
#include "game/multiplayer/connection/MenuManager_Network.hpp"
#include "game/multiplayer/match/ChallengeManager_Network.hpp"
#include "game/multiplayer/match/ScoreManager_Network.hpp"
#include "support/PoseHash.hpp"

namespace game::test {
namespace {

// Two bots playing a match, each on its phone's world, over the in-memory network whose clock moves
// with the frames: the same seeds give the same match to the last bit.
class SeededMatch : public NetworkMatchFixture {
 protected:
  static constexpr int kFrames = 900;

  struct Run {
    std::uint64_t poses = 0;
    std::int32_t taps = 0;
    std::int32_t goals = 0;
    bool played = false;
  };

  // Past the lobby's ad gate on both phones, joined, and the host's start pressed once the friend is ready.
  void StartMatch() {
    for (const Phone* phone : {&host_, &client_}) {
      auto& lobby = phone->Find<MenuManager_Network>();
      lobby.cg_watchAdToContinue->alpha = 0.0F;
      lobby.cg_watchAdToContinue->interactable = lobby.cg_watchAdToContinue->blocksRaycasts = false;
    }
    Connect();
    auto& lobby = host_.Find<MenuManager_Network>();
    ASSERT_TRUE(StepUntil([&] { return lobby.startGameButton && lobby.startGameButton->interactable; }, 20.0)) << "the friend never got ready";
    const engine::World::Scope scope(*host_.world);
    lobby.StartGameByServer();
  }

  // Both balls and the hoop as each phone shows them, every frame of the bots' play.
  Run Play() {
    StartMatch();
    bot::MatchAutoplayer hostBot(*host_.world);
    bot::MatchAutoplayer clientBot(*client_.world);
    testsupport::PoseHash hash;
    Run run;
    for (int frame = 0; frame < kFrames; ++frame) {
      clock_.Advance(std::chrono::nanoseconds(static_cast<long long>(kFrame * 1e9)));
      hostBot.Think();
      host_.world->Frame(kFrame);
      clientBot.Think();
      client_.world->Frame(kFrame);
      for (const Phone* phone : {&host_, &client_}) {
        run.played = run.played || phone->Find<ChallengeManager_Network>().IsRoundInPlay();
        AddPoses(*phone, hash);
      }
    }
    run.poses = hash.value();
    run.taps = hostBot.Taps() + clientBot.Taps();
    const auto& scores = host_.Find<ScoreManager_Network>();
    run.goals = scores.hostPlayerScore + scores.clientPlayerScore;
    return run;
  }

  static void AddPoses(const Phone& phone, testsupport::PoseHash& hash) {
    const BallManager_Network& balls = phone.Balls();
    const HoopManager_Network& hoops = phone.Find<HoopManager_Network>();
    for (const engine::ObjectHandle handle : {balls.hostPlayerBall, balls.clientPlayerBall, hoops.activeHoop}) {
      if (const engine::GameObject* object = phone.world->Resolve(handle)) hash.Add(object->transform());
    }
  }
};

// The known answer of a seeded match: both phones' balls and hoop over 900 frames of two bots playing.
// It moves when anything moves a match's simulation: the balls', the hoop's or the bots' tuning, the
// frame order, the physics step, the messages' order or timing over the link, Bullet's version or the
// compiler's floating-point flags.
TEST_F(SeededMatch, ASeededBotMatchKeepsItsKnownPoses) {
  constexpr std::uint64_t kKnownPoses = 0xB3A83FCD9BFDDC64ULL;
  const Run run = Play();
  EXPECT_TRUE(run.played) << "a round must be in play, so the bots' taps are in the hash";
  EXPECT_GT(run.taps, 0);
  EXPECT_GT(run.goals, 0) << "the bots must score, so the hoop's moves are in the hash";
  EXPECT_EQ(run.poses, kKnownPoses) << fmt::format(
      "The seeded bot match no longer gives its known ball and hoop poses over {} frames: the simulation "
      "moved (tuning, frame order, physics, the link, Bullet's version or floating-point flags). If the "
      "change is meant, pin the new answer 0x{:016X}ULL.",
      kFrames, run.poses);
}

}  // namespace
}  // namespace game::test
