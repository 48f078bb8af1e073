#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/multiplayer/match/MatchFixture.hpp"

namespace game::test {
namespace {

using Rounds = MatchFixture;

// Both phones' score sheets, row by row, as their labels read.
nlohmann::ordered_json SheetState(const MatchSide& side) {
  nlohmann::ordered_json state;
  side.sheet->WriteState(state);
  return state;
}

// The line a round's intro shows on a phone, empty when none shows.
std::string RulesShown(const MatchSide& side) {
  const engine::CanvasGroup* group = side.challenge->roundRulesGroup.Get();
  return group != nullptr && group->alpha > 0.0F ? side.challenge->roundRulesLine->text : std::string();
}

// Each round's intro says in a line what the round asks, on both phones; the line goes once the round plays.
TEST_F(Rounds, EachIntroExplainsItsRoundUntilThePlayBegins) {
  StartMatch();
  Step(10);
  for (const MatchSide* side : {&host, &client}) EXPECT_EQ(RulesShown(*side), "The first to 3 goals takes round 1");
  ASSERT_TRUE(UntilPlay());
  for (const MatchSide* side : {&host, &client}) EXPECT_EQ(RulesShown(*side), "");
  for (int goal = 0; goal < 3; ++goal) {
    Goal(host);
    Step(5);
  }
  ASSERT_TRUE(StepUntil([&] { return client.prompts->texts.size() > 4 && client.prompts->texts.at(4) == "Round 2"; }));
  for (const MatchSide* side : {&host, &client}) {
    EXPECT_EQ(RulesShown(*side), "Most goals in 5 seconds takes round 2. Goals of both rounds add up");
  }
  ASSERT_TRUE(UntilPlay());
  for (const MatchSide* side : {&host, &client}) EXPECT_EQ(RulesShown(*side), "");
}

TEST_F(Rounds, RoundOneEndsOnTheThirdGoalOfEitherPlayerOnBothDevices) {
  StartMatch();
  EXPECT_FALSE(host.IsGameOver());
  ASSERT_TRUE(UntilPlay());
  EXPECT_EQ(host.prompts->texts, (std::vector<std::string>{"Round 1", "Score 3 to win", "Game begins now"}));
  EXPECT_EQ(client.prompts->texts, host.prompts->texts);
  EXPECT_EQ(host.hoop->spawns, 1);
  EXPECT_EQ(client.hoop->spawns, 0);

  // The friend scores twice, the host twice: nobody has three yet.
  for (const MatchSide* side : {&client, &host, &client, &host}) {
    Goal(*side);
    Step(20);
  }
  EXPECT_FALSE(host.challenge->isRoundOneComplete);
  EXPECT_TRUE(client.hoop->enabled);

  Goal(client);
  ASSERT_TRUE(StepUntil([&] { return host.challenge->isRoundOneComplete && client.challenge->isRoundOneComplete; }));
  EXPECT_FALSE(host.hoop->enabled);
  EXPECT_FALSE(client.hoop->enabled);
  EXPECT_TRUE(netcode::test::LogHas("client rpc disable hoop called"));
  // Round two starts once, and its intro carries round one's result to both sheets.
  ASSERT_TRUE(StepUntil([&] { return client.challenge->CurrentRound() == 2; }));
  for (const MatchSide* side : {&host, &client}) {
    EXPECT_EQ(side->sheet->roundOneScores, glm::vec2(2.0F, 3.0F));
    EXPECT_EQ(side->prompts->texts.at(3), "Round 1 complete");
  }
  // A goal in the moment after the end (the host's own, before the hoop shrank) neither counts nor ends anything twice.
  Goal(host);
  Step(30);
  EXPECT_EQ(host.scores->hostPlayerScore, 2);
  EXPECT_EQ(client.scores->hostPlayerScore, 2);
}

// The friend's third goal reaches the host before the host's own third, but the host shows the ball
// going in only afterwards: the round waits for it, and both goals count in round one.
TEST_F(Rounds, AFriendsGoalStillWaitingForItsBallWhenTheHostWinsCountsInRoundOne) {
  StartMatch();
  ASSERT_TRUE(UntilPlay());
  for (const MatchSide* side : {&client, &host, &client, &host}) {
    Goal(*side);
    Step(20);
  }
  ReportGoal(client);
  Step(3);
  Goal(host);
  Step(6);
  EXPECT_FALSE(host.challenge->isRoundOneComplete) << "the round closed on a goal still waiting for its ball";
  HostSeesFriendsBallGoIn();
  ASSERT_TRUE(StepUntil([&] { return host.challenge->CurrentRound() == 2 && client.challenge->CurrentRound() == 2; }));
  for (const MatchSide* side : {&host, &client}) EXPECT_EQ(side->sheet->roundOneScores, glm::vec2(3.0F, 3.0F));
}

TEST_F(Rounds, TheHostsThirdGoalEndsRoundOneAsWell) {
  StartMatch();
  ASSERT_TRUE(UntilPlay());
  for (int goal = 0; goal < 3; ++goal) {
    Goal(host);
    Step(5);
  }
  ASSERT_TRUE(StepUntil([&] { return client.challenge->CurrentRound() == 2; }));
  EXPECT_EQ(client.sheet->roundOneScores, glm::vec2(3.0F, 0.0F));
}

TEST_F(Rounds, RoundTwoPlaysItsTimeThenBothDevicesShowTheSameSheetAndWinner) {
  StartMatch();
  ASSERT_TRUE(UntilPlay());
  for (int goal = 0; goal < 3; ++goal) {
    Goal(client);
    Step(10);
  }
  ASSERT_TRUE(StepUntil([&] { return host.hoop->enabled && client.challenge->CurrentRound() == 2 && client.hoop->enabled; }));
  for (const MatchSide* side : {&host, &client}) {
    EXPECT_EQ(side->prompts->texts.at(4), "Round 2");
    EXPECT_EQ(side->prompts->texts.at(5), "Score as many in 0.083333336 mins");
    EXPECT_EQ(side->scores->clientPlayerScore, 0);  // reset before play
  }
  for (const MatchSide* side : {&host, &host, &host, &client}) {
    Goal(*side);
    Step(10);
  }
  ASSERT_TRUE(StepUntil([&] { return host.challenge->isRoundTwoComplete && client.challenge->isRoundTwoComplete; }));
  EXPECT_TRUE(host.IsGameOver());
  EXPECT_TRUE(client.IsGameOver());
  EXPECT_FALSE(client.hoop->enabled);
  ASSERT_TRUE(StepUntil([&] { return host.sheet->IsShown() && client.sheet->IsShown(); }));
  EXPECT_EQ(SheetState(host), SheetState(client));
  // Row by row as the sheet shows them: each player's name twice, once a round.
  const nlohmann::ordered_json rows = nlohmann::ordered_json::parse(R"([["Ann", "0"], ["Bo", "3"], ["Ann", "3"], ["Bo", "1"]])");
  EXPECT_EQ(SheetState(client)["rows"], rows);
  // Under each round who took it, and the totals the winner is decided by.
  EXPECT_EQ(SheetState(client)["roundResults"], (nlohmann::ordered_json{"Round 1 to Bo", "Round 2 to Ann"}));
  EXPECT_EQ(SheetState(client)["totals"], nlohmann::ordered_json::parse(R"([["Ann", "3"], ["Bo", "4"]])"));
  EXPECT_EQ(host.sheet->roundTwoScores, glm::vec2(3.0F, 1.0F));
  EXPECT_EQ(host.sheet->winnerName, "Bo");  // 0 + 3 against 3 + 1
  EXPECT_EQ(host.prompts->texts.back(), "Round 2 complete");
  EXPECT_EQ(host.scores->hostPlayerScore, 0);  // reset 3 s after the end
}

TEST_F(Rounds, TheWinnerIsTheNameWithTheHigherTotalOverBothRounds) {
  host.hostName->text = "Ann";
  host.clientName->text = "Bo";
  struct Case {
    glm::vec2 roundOne;
    glm::vec2 roundTwo;
    const char* winner;
  };
  for (const Case& c : {Case{{3, 2}, {4, 5}, "It's a tie"}, Case{{3, 1}, {5, 6}, "Ann"}, Case{{0, 3}, {2, 0}, "Bo"},
                        Case{{0, 0}, {0, 0}, "It's a tie"}}) {
    host.sheet->SetRoundOneScores(c.roundOne);
    host.sheet->SetRoundTwoScores(c.roundTwo);
    EXPECT_EQ(host.sheet->winnerName, c.winner) << c.roundOne.x << "+" << c.roundTwo.x << " against " << c.roundOne.y << "+" << c.roundTwo.y;
  }
  // The sheet shows each round's goals as whole numbers beside the names the lobby holds now.
  host.hostName->text = "(Host)Player 1";
  host.sheet->ShowScoreBoard();
  EXPECT_EQ(host.sheet->hostPlayerNameR2->text, "(Host)Player 1");
  EXPECT_EQ(host.sheet->clientPlayerNameR1->text, "Bo");
  EXPECT_EQ(host.sheet->hostScoreR1->text, "0");
  EXPECT_TRUE(host.sheet->IsShown());
  EXPECT_EQ(SheetState(host)["roundResults"], (nlohmann::ordered_json{"Round 1 drawn", "Round 2 drawn"})) << "0 + 0 against 0 + 0";
  EXPECT_EQ(SheetState(host)["totals"], nlohmann::ordered_json::parse(R"([["(Host)Player 1", "0"], ["Bo", "0"]])"));
}

}  // namespace
}  // namespace game::test
