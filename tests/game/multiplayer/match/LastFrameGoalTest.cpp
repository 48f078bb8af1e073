#include <chrono>
#include <string>

#include <nlohmann/json.hpp>

#include "game/multiplayer/match/MatchFixture.hpp"

namespace game::test {
namespace {

using namespace std::chrono_literals;

// Over a link of 100 ms each way, so a friend's goal near the end of round two reaches the host after it.
class LastFrameGoal : public MatchFixture, public ::testing::WithParamInterface<std::tuple<bool, int>> {
 protected:
  LastFrameGoal() : MatchFixture({.delay = 100ms, .jitter = 30ms}) {}
};

nlohmann::ordered_json SheetState(const MatchSide& side) {
  nlohmann::ordered_json state;
  side.sheet->WriteState(state);
  return state;
}

// A goal scored some frames before or after the host's countdown runs out counts on both phones or on
// neither: both sheets and winners agree with the host's totals.
TEST_P(LastFrameGoal, CountsOnBothPhonesOrOnNeither) {
  const auto [byHost, framesFromEnd] = GetParam();
  StartMatch();
  ASSERT_TRUE(UntilPlay());
  for (int goal = 0; goal < 3; ++goal) Goal(client);
  ASSERT_TRUE(StepUntil([&] { return client.challenge->CurrentRound() == 2 && host.challenge->IsRoundInPlay(); }, 20.0));
  Goal(host);  // one goal each earlier in the round, so that one more decides the winner
  Goal(client);
  const int framesOfRound = static_cast<int>(kRoundTwoSeconds * 60.0F);
  // The host's countdown started when its intro ended; play up to the chosen frame.
  ASSERT_TRUE(StepUntil([&] { return host.timer->totalSecondsLeft <= static_cast<float>(framesFromEnd + 1) / 60.0F; },
                        framesOfRound / 60.0 + 1.0));
  Goal(byHost ? host : client);
  ASSERT_TRUE(StepUntil([&] { return host.sheet->IsShown() && client.sheet->IsShown(); }));
  EXPECT_EQ(SheetState(host), SheetState(client));
  EXPECT_EQ(host.sheet->winnerName, client.sheet->winnerName);
}

INSTANTIATE_TEST_SUITE_P(NearTheEnd, LastFrameGoal, ::testing::Combine(::testing::Bool(), ::testing::Values(-1, 0, 1, 3)),
                         [](const auto& info) {
                           const int frames = std::get<1>(info.param);
                           return std::string(std::get<0>(info.param) ? "Host" : "Friend") + (frames < 0 ? "After" : "Before") +
                                  std::to_string(frames < 0 ? -frames : frames);
                         });

using ScoreCopies = MatchFixture;

// However the friend's copy of the scores came to differ from the host's, both sheets show the host's.
TEST_F(ScoreCopies, TheHostsTotalsDecideOnBothPhones) {
  StartMatch();
  ASSERT_TRUE(UntilPlay());
  for (int goal = 0; goal < 3; ++goal) Goal(host);
  ASSERT_TRUE(StepUntil([&] { return host.challenge->IsRoundInPlay() && host.challenge->CurrentRound() == 2 && client.hoop->enabled; }));
  client.scores->clientPlayerScore = 7;
  ASSERT_TRUE(StepUntil([&] { return host.sheet->IsShown() && client.sheet->IsShown(); }));
  EXPECT_EQ(client.sheet->roundTwoScores, glm::vec2(0.0F));
  EXPECT_EQ(SheetState(host), SheetState(client));
  EXPECT_EQ(client.sheet->winnerName, "Ann");
}

}  // namespace
}  // namespace game::test
