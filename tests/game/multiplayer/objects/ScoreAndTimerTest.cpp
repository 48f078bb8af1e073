// The host alone counts: a goal request counts for its real sender only, with a goal's value, while a
// round is in play; forged and stray calls are refused or dropped with a line in the log. The
// countdown runs on the host and both phones show the same whole seconds.
#include <cmath>
#include <string>
#include <vector>

#include "PlayfieldFixture.hpp"
#include "engine/ui/CanvasGroup.hpp"

namespace game::test::playfield {
namespace {

using ScoreRequests = PlayfieldFixture;

// One row of the request table: what the client asks for, whether a round is in play meanwhile,
// and whether the score may move.
struct GoalRequest {
  const char* what;
  // The player the request names, not the one who sends it: each row is sent from the client's
  // phone, whose id is 1, while 0 is the host.
  std::uint64_t clientID;
  std::int32_t goalValue;
  bool roundInPlay;
  // Also picks the route: true drops the client's ball through the ring and leaves clientID and
  // goalValue unused, while false calls the RPC directly with both.
  bool counted;
};

TEST_F(ScoreRequests, AGoalRequestCountsOnlyForItsRealSenderWithOneGoalWhileARoundIsInPlay) {
  Connect();
  StartRound();
  const std::vector<GoalRequest> requests = {
      {"the client's own goal, its ball never near the ring", 1, 1, true, false},
      {"the client's own goal, its ball dropped through the ring", 1, 1, true, true},
      {"a goal named for the host", 0, 1, true, false},
      {"a goal worth five", 1, 5, true, false},
      {"a goal worth minus one", 1, -1, true, false},
      {"a goal for a client that does not exist", 7, 1, true, false},
      {"a goal outside a round", 1, 1, false, false},
  };
  // Running total across the rows, not a per-row result: it is 0 after the first row and stays 1
  // from the second on, so a later refused goal that slipped through would show as 2.
  std::int32_t expected = 0;
  for (const GoalRequest& request : requests) {
    SCOPED_TRACE(request.what);
    SetRoundInPlay(request.roundInPlay);
    // Twelve frames for the hoop's switch to reach both phones before the request goes out.
    Seconds(0.2);
    if (request.counted) {
      ASSERT_TRUE(DropThroughRing(client));
    } else {
      // Entering the client's world makes its singletons the current ones, so the call leaves as
      // the client's.
      const engine::World::Scope entered(client.world);
      client.Scores().UpdateScoreServerRPC(request.clientID, request.goalValue);
    }
    Seconds(0.7);
    if (request.counted) ++expected;
    for (Phone* phone : {&host, &client}) {
      EXPECT_EQ(phone->Scores().clientPlayerScore, expected);
      EXPECT_EQ(phone->Scores().hostPlayerScore, 0);
    }
  }
  // One refusal for each of the six rows that are not counted; the dropped ball adds none.
  EXPECT_EQ(host.Scores().refusedGoalRequests, 6);
  EXPECT_TRUE(Logged("is not counted: it names another player than its sender"));
}

// Two goals, a reset and one more goal must end at 1. A lost reset would leave 3, and a reset
// applied last would leave 0.
TEST_F(ScoreRequests, ResetsAndIncrementsLandInTheOrderTheHostSentThem) {
  Connect();
  StartRound();
  {
    const engine::World::Scope entered(host.world);
    ScoreManager_Network& scores = host.Scores();
    scores.UpdateScoreServerRPC(0, 1);
    scores.UpdateScoreServerRPC(0, 1);
    scores.ResetScoreOnBothPlayersServerRPC();
    scores.UpdateScoreServerRPC(0, 1);
  }
  Seconds(0.3);
  for (Phone* phone : {&host, &client}) {
    EXPECT_EQ(phone->Scores().hostPlayerScore, 1);
    EXPECT_EQ(phone->Scores().hostPlayerScoreLabel->text, "1");
    EXPECT_EQ(phone->Scores().clientPlayerScoreLabel->text, "0");
  }
}

// Connects without starting a round, because the last expected log line needs a client that has no
// hoop yet.
TEST_F(ScoreRequests, CallsForgedOrStrayAreRefusedOrDroppedWithALogLine) {
  Connect();
  // Both baselines are read before the stray calls, so the checks below compare against the
  // connected state and not fixed numbers.
  const std::size_t spawned = host.net->SpawnedCount();
  const glm::vec2 clientWidth = host.Hoops().clientStageWidthLimits.Value();
  {
    const engine::World::Scope entered(client.world);
    client.Balls().EquipBallServerRPC(0, std::string("Beach Bum"));
    client.Balls().EquipBallServerRPC(1, std::string("Beach Bum"));
    client.Scores().ResetScoreOnBothPlayersServerRPC();
    client.Timer().UpdateTimerDisplayServerRPC();
    client.Balls().OpponentBall()->BallTappedServerRPC(1);
  }
  {
    // The ids 999 and 998 stand for objects that were never spawned, so the lookup on arrival has
    // to fail and log.
    const engine::World::Scope entered(host.world);
    host.Balls().SetBallTypeIDClientRPC(1, netcode::NetworkObjectRef::To(999), 0);
    host.Hoops().SetActiveHoopClientRPC(netcode::NetworkObjectRef::To(998));
    host.Hoops().SetNewPosSequenceClientRPC({1.0F, 1.0F});
    // Only the joining phone's own stage is the client's.
    host.Hoops().SetClientStageSizeServerRPC({-1.0F, 1.0F}, {1.0F, 1.0F});
  }
  Seconds(0.5);
  EXPECT_EQ(host.net->SpawnedCount(), spawned) << "no ball was spawned for a forged or second request";
  EXPECT_EQ(host.Hoops().clientStageWidthLimits.Value(), clientWidth);
  EXPECT_TRUE(Logged("EquipBallServerRPC from client 1 names client 0; refused"));
  EXPECT_TRUE(Logged("EquipBallServerRPC: client 1 has a ball already; refused"));
  EXPECT_TRUE(Logged("SetClientStageSizeServerRPC from the host's own phone; refused"));
  EXPECT_TRUE(Logged("Only the owner can invoke a ServerRpc that requires ownership!"));
  EXPECT_TRUE(Logged("ball network object not found"));
  EXPECT_TRUE(Logged("active hoop network object not found"));
  EXPECT_TRUE(Logged("SetNewPosSequenceClientRPC before this phone has a hoop; dropped"));
}

TEST_F(ScoreRequests, APlayerWhoLeftLosesTheirBallAndTheirLateCallsAreDropped) {
  Connect();
  StartRound();
  // Read before Shutdown, since the wait below needs the id after the client's manager has
  // stopped.
  const std::uint64_t clientId = client.net->LocalClientId();
  client.net->Shutdown();
  // The leave reaches the host only as frames advance the network, so this polls for up to five
  // simulated seconds.
  ASSERT_TRUE(StepUntil([&] { return host.net->FindClient(clientId) == nullptr; }, 5.0));
  Step(2);
  EXPECT_EQ(host.Balls().OpponentBall(), nullptr);
  EXPECT_NE(host.Balls().LocalBall(), nullptr);
  EXPECT_TRUE(Logged("client stopped 1"));
  {
    const engine::World::Scope entered(host.world);
    // What calls sent just before the leave would do on arrival.
    host.Balls().SetPlayerBallsServerRPC(clientId);
    // The host names itself with a goal's normal value, so the missing round is the only ground
    // left for refusing it.
    host.Scores().UpdateScoreServerRPC(0, 1);
  }
  Step(2);
  EXPECT_TRUE(Logged("SetPlayerBallsServerRPC: client 1 has no ball (gone already); dropped"));
  // The match stopped with the leave: not even the host's own goal counts now.
  EXPECT_EQ(host.Scores().hostPlayerScore, 0);
  EXPECT_TRUE(Logged("is not counted: no round is in play"));
}

using RoundTwoTimer = PlayfieldFixture;

TEST_F(RoundTwoTimer, BothPhonesCountTheHostsWholeSecondsDownToZeroThenHideThePanel) {
  Connect();
  std::vector<std::string> shown;
  // Starts without a resting text: the host is first read after a frame that has already counted
  // down, so its first entry is 01 : 00.
  std::vector<std::string> shownOnHost;
  {
    const engine::World::Scope entered(host.world);
    host.Timer().StartRoundTwoTimer(61.0F);
  }
  const Timer_Network& onClient = client.Timer();
  // Runs until the host's countdown stops; the limit of 100 texts ends it early should the display
  // keep changing past the 62 expected.
  while (host.Timer().isTimerOn && shown.size() < 100) {
    Step();
    const std::string& text = onClient.timerText->text;
    // A text stays up for about sixty frames, so only changes are recorded, giving one entry a
    // second.
    if (shown.empty() || shown.back() != text) shown.push_back(text);
    const std::string& hostText = host.Timer().timerText->text;
    if (shownOnHost.empty() || shownOnHost.back() != hostText) shownOnHost.push_back(hostText);
  }
  Seconds(0.5);
  // The joining phone shows what the host shows, after its resting text.
  EXPECT_EQ(std::vector<std::string>(shown.begin() + 1, shown.end()), shownOnHost);
  ASSERT_GE(shown.size(), 3U);
  // The first frame already takes the count below the start, so 01 : 01 never shows.
  EXPECT_EQ(shown[1], "01 : 00");
  EXPECT_EQ(shown[2], "00 : 59");
  EXPECT_EQ(onClient.timerText->text, "00 : 00");
  // The 62 are the resting text plus the 61 values from 01 : 00 (60 seconds) down to 00 : 00.
  EXPECT_EQ(shown.size(), 62U) << "one text a whole second, after the resting one";
  for (Phone* phone : {&host, &client}) EXPECT_EQ(phone->Timer().cg_timer->alpha, 0.0F);
}

// Needs no phones, as FormatTime is static and works from its arguments alone: minutes first, then
// seconds, so 12 and 5 give "12 : 05".
TEST(TimerText, MinutesAndSecondsHaveTwoDigitsEach) {
  EXPECT_EQ(Timer_Network::FormatTime(1, 59), "01 : 59");
  EXPECT_EQ(Timer_Network::FormatTime(0, 0), "00 : 00");
  EXPECT_EQ(Timer_Network::FormatTime(12, 5), "12 : 05");
}

}  // namespace
}  // namespace game::test::playfield
